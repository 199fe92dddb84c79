# The two commands of a fresh Debian machine: `make run` and `make test`.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# What building and running need, what testing adds.
BUILD_PACKAGES = cmake make g++ qt6-base-dev fonts-dejavu-core fonts-dejavu-extra
TEST_PACKAGES = $(BUILD_PACKAGES)

.PHONY: run test build deps test-deps format clean

run: build
	$(BUILD_DIR)/ui/petrinet

test: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@tools/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@tools/ensure-packages $(TEST_PACKAGES)

format: build
	cmake --build $(BUILD_DIR) --target format

clean:
	rm -rf $(BUILD_DIR)
