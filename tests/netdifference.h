// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "lattice.h"

#include <QString>

// Where two nets first differ, anything that reads as a net (a TNet, a text
// picture), for a readable failure: a node's kind or count, or an arc cell's
// code, over the whole lattice; nothing when they are alike.
template <class Got, class Want> QString netDifference(const Got &got, const Want &want)
{
    for (int J = 1; J <= YCOUNT; ++J)
        for (int I = 1; I <= XCOUNT; ++I) {
            if (got.state({I, J}) != want.state({I, J}))
                return QStringLiteral("node (%1, %2) is of kind %3, not %4")
                    .arg(I)
                    .arg(J)
                    .arg(int(got.state({I, J})))
                    .arg(int(want.state({I, J})));
            if (got.value({I, J}) != want.value({I, J}))
                return QStringLiteral("node (%1, %2) holds %3, not %4")
                    .arg(I)
                    .arg(J)
                    .arg(got.value({I, J}))
                    .arg(want.value({I, J}));
        }
    for (int r = 1; r <= CELLROWS; ++r)
        for (int c = 1; c <= CELLCOLS; ++c)
            if (isArcCell({c, r}) && got.code({c, r}) != want.code({c, r}))
                return QStringLiteral("cell (%1, %2) holds arrow code %3, not %4")
                    .arg(c)
                    .arg(r)
                    .arg(got.code({c, r}))
                    .arg(want.code({c, r}));
    return {};
}
