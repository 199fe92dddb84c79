// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's XML reader kept within bounds. The time it takes grows with the square
// of a start tag's attributes and with the namespace declarations in force,
// and limits on bytes and depth bound neither. So it is given the document's
// text a piece at a time, and stopped where a start tag grows longer than
// any PNML tag, or holds more attributes or declarations, or nests deeper:
// each is refused where it begins, as soon as Qt has read a piece past the
// bound. Nothing here reads the markup itself: Qt's tokens are counted, and
// where Qt waits for more, the first characters of what it waits in name it.
#pragma once

#include "pnml.h"

#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace netfiles {

class TPnmlGuard {
public:
    explicit TPnmlGuard(const QString &text);

    // The next token, as QXmlStreamReader::readNext() gives it; Invalid once
    // the document goes beyond a bound or Qt refuses it.
    QXmlStreamReader::TokenType readNext();
    const QXmlStreamReader &xml() const { return m_xml; }
    // The elements open, the one just started included.
    int depth() const { return int(m_open.size()); }
    // Why the document was refused, in words for the user, once readNext()
    // has given Invalid: a bound, markup that the text's end leaves open, or
    // Qt's own reason.
    const TPnmlError &error() const { return *m_error; }

private:
    void feed(qsizetype length);
    bool pendingWithinBounds();
    bool tokenWithinBounds(QXmlStreamReader::TokenType type);
    void noteTokenEnd(QXmlStreamReader::TokenType type);
    qsizetype nextTokenStart();
    void refuseAtTheEnd();
    void refuseAsQtDoes();
    bool refuse(qsizetype at, const QString &reason);
    bool refuseTooLong(qsizetype start);
    QStringView nameAt(qsizetype start) const;
    QString tagName(qsizetype start) const;

    struct TOpen {
        qsizetype start; // where its start tag begins
        int declarations; // of namespaces
    };

    const QString m_text;
    QXmlStreamReader m_xml;
    qsizetype m_fed = 0; // characters given to Qt so far
    qsizetype m_piece = 0; // characters given last
    qsizetype m_waitingIn = -1; // where the token begins that Qt waited in last
    qsizetype m_tokenEnd = 0; // where the last token ended, white space after it included
    std::optional<qsizetype> m_tokenStart; // where the next one begins, once looked for
    std::vector<TOpen> m_open;
    int m_inForce = 0; // namespace declarations
    bool m_rootSeen = false;
    std::optional<TPnmlError> m_error;
};

} // namespace netfiles
