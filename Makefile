# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

# The two commands of a fresh Debian machine: `make run` and `make test`.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# What building and running need, what testing adds.
# qt6-svg-dev: Qt's SVG module writes the SVG pictures of the net (Ctrl+Shift+E).
# libgraphviz-dev, pkgconf: Graphviz's dot lays out the reachability graph (Ctrl+G), in a module of its own;
# its runtime libraries (libgvc6, libcgraph6) come with it.
BUILD_PACKAGES = cmake make g++ qt6-base-dev qt6-svg-dev libgraphviz-dev pkgconf fonts-dejavu-core fonts-dejavu-extra
# qt6-base-private-dev: the accessibility tests tell Qt that a screen reader listens.
# shared-mime-info: the packaging check builds a MIME database with the net files' type.
# librsvg2-bin, poppler-utils: other programs' renderers of the SVG and PDF pictures, which the tests compare with the window.
# libxml2-utils: xmllint checks the net files written against the grammar in tests/ptnet.rng.
# graphviz: its dot checks the graphs that petrinet --analyse --dot and the
# reachability graph's window write.
TEST_PACKAGES = $(BUILD_PACKAGES) qt6-base-private-dev desktop-file-utils appstream man-db reuse git shared-mime-info \
	librsvg2-bin poppler-utils libxml2-utils graphviz
# The Debian package: dpkg-shlibdeps (dpkg-dev) computes its library
# dependencies, CPack finds the executables to read with file, and lintian
# checks the result.
PACKAGE_PACKAGES = $(BUILD_PACKAGES) dpkg-dev file lintian
PACKAGE_DIR ?= build-package

# Benchmarks: Google Benchmark, Xvfb with xauth for the runs under X, and a
# D-Bus session with the accessibility bus for start-up with a screen reader's bus.
BENCH_PACKAGES = $(BUILD_PACKAGES) libbenchmark-dev xvfb xauth dbus-daemon at-spi2-core
BENCH_DIR ?= build-bench

.PHONY: run test soak build deps test-deps bench format clean package icon test-desktops

run: build
	$(BUILD_DIR)/window/petrinet

test: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# A nightly-sized run of the random-use and token-game tests: 16 seeds of
# 25 000 random events each, new seeds every day, and a 100 000-step auto run.
SOAK_FIRST_SEED ?= $(shell date +%Y%m%d)
SOAK_SEEDS ?= 16
SOAK_EVENTS ?= 25000
SOAK_STEPS ?= 100000

soak: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tst_randomuse tst_tokengame
	QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 PETRINET_FIRST_SEED=$(SOAK_FIRST_SEED) PETRINET_SEEDS=$(SOAK_SEEDS) PETRINET_EVENTS=$(SOAK_EVENTS) \
		$(BUILD_DIR)/tests/tst_randomuse
	QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 PETRINET_STEPS=$(SOAK_STEPS) $(BUILD_DIR)/tests/tst_tokengame

# The window-level suites on X11 (Xvfb) with openbox and on Wayland (weston,
# headless), each server started and stopped here; on X11 also the picture
# tests at several scale factors and the real program driven from outside,
# read back from the screen and the accessibility bus (tests/desktops/run).
DESKTOP_PACKAGES = $(TEST_PACKAGES) procps xvfb xauth openbox wmctrl xdotool x11-utils imagemagick \
	weston qt6-wayland $(A11Y_PACKAGES)
# The accessibility bus, a client of it, and Orca.
A11Y_PACKAGES = dbus dbus-daemon at-spi2-core python3-pyatspi orca

# Everything is built first, so that no binary the run starts is stale or missing.
test-desktops:
	@tools/ensure-packages $(DESKTOP_PACKAGES)
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	tests/desktops/run $(BUILD_DIR)

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@tools/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@tools/ensure-packages $(TEST_PACKAGES)

# Start-up, per-operation and idle figures against their targets (bench/README.md).
bench:
	@tools/ensure-packages $(BENCH_PACKAGES)
	cmake -S . -B $(BENCH_DIR) -DPETRINET_BENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bench/run-all $(BENCH_DIR)

format: build
	cmake --build $(BUILD_DIR) --target format

# A Debian package of a release build in $(PACKAGE_DIR), with its contents and dependencies listed.
# Built for /usr, so that the layout module goes where Debian keeps a program's
# own libraries, /usr/lib/<triplet>/petrinet, which needs no ldconfig.
package:
	@tools/ensure-packages $(PACKAGE_PACKAGES)
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	rm -f $(PACKAGE_DIR)/*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB
	packaging/check-package.sh $(PACKAGE_DIR)/*.deb io.github.petrinet.simulator

# The application icon's PNG, rendered again from its SVG after the picture changes.
icon:
	@tools/ensure-packages librsvg2-bin
	rsvg-convert -w 48 -h 48 resources/petrinet.svg -o resources/petrinet.png

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR) $(BENCH_DIR)
