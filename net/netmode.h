// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a click on the net does: the window's mode, which the view and screen
// readers need to name what a key or an action there does.
#pragma once

enum class TNetMode { ItemTypes, PlaceValues, Run };
