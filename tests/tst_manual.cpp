// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The manual as one source: what the manual page makes of each kind of
// Markdown (by hand-written roff, as man reads it), the page's date from the
// changelog, and links within the manual that find their section.
#include "manual.h"
#include "manualpage.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Parses the Markdown with manual::read and renders the resulting document under fixed title data,
// so a test varies only the text. The title line expected in manualPageOpensWithItsTitleLine
// repeats these values; change both together.
QString pageOf(const QString &markdown)
{
    QTextDocument document;
    manual::read(document, markdown);
    return manualPage(document,
        {QStringLiteral("petrinet"), 1, QStringLiteral("2026-12-18"), QStringLiteral("petrinet 1.2.0"),
            QStringLiteral("User Commands")});
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once for each
// row it added. QFETCH finds a column by its name and type, so both must match the addColumn call.
class TestManual : public QObject {
    Q_OBJECT

private slots:
    void manualPageWritesEachKindOfMarkdownAsRoff_data();
    void manualPageWritesEachKindOfMarkdownAsRoff();
    void manualPageOpensWithItsTitleLine();
    void manualPageIsDatedByTheChangelogsNewestEntry_data();
    void manualPageIsDatedByTheChangelogsNewestEntry();
    void headingsAreAnchoredAsGitHubNamesThem_data();
    void headingsAreAnchoredAsGitHubNamesThem();
    void everyLinkWithinTheManualFindsItsSection();
};

// The roff column is matched as one unbroken piece of the page. A row whose text ends in a newline
// therefore also proves that nothing more follows on that line.
void TestManual::manualPageWritesEachKindOfMarkdownAsRoff_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("roff"); // lines that must follow one another in the page
    QTest::addColumn<QString>("absent"); // nor may the page hold this

    QTest::newRow("the NAME line, its dash as lexgrog reads it") << "## Name\n\npetrinet - draw nets\n"
                                                                 << ".SH \"NAME\"\npetrinet \\- draw nets\n"
                                                                 << "";
    // The paragraph right after a heading gets no .PP; only the second one does.
    QTest::newRow("a subsection, then paragraphs") << "### Net files\n\nOne.\n\nTwo.\n"
                                                   << ".SS \"Net files\"\nOne.\n.PP\nTwo.\n"
                                                   << "";
    QTest::newRow("bold, italic and both") << "**Quit** or *file* or ***both***"
                                           << "\\fBQuit\\fR or \\fIfile\\fR or \\f(BIboth\\fR\n"
                                           << "";
    // Only the hyphen inside code becomes \-, while the one in plain -style stays bare.
    QTest::newRow("code: literal and bold, its hyphens minus signs") << "Use `-platform` or -style."
                                                                     << "Use \\fB\\-platform\\fR or -style.\n"
                                                                     << "";
    // Without the C++ escaping the input is `\n` in backticks. Roff prints a backslash for \e, so
    // \en comes out as those same two characters.
    QTest::newRow("a backslash is printed, not read as an escape") << "Written out (`\\n`)."
                                                                   << "Written out (\\fB\\en\\fR).\n"
                                                                   << "";
    // Roff takes a line that begins with a dot as a request and would drop the text. The
    // zero-width \& in front makes it ordinary text. The backslash in the input is Markdown's own
    // escape and does not reach the page.
    QTest::newRow("a line that starts with a dot is no request") << "\\.pnml files"
                                                                 << "\\&.pnml files\n"
                                                                 << "";
    // The ellipsis turns into three dots parted by thin spaces, led by \& even here in mid-line. A
    // letter such as é, U+00E9, is written by its hexadecimal code as \[u00E9].
    QTest::newRow("characters beyond ASCII by name, others by code")
        << "20 × 10, 1–12, a — b, x → y, … “q” é"
        << "20 \\(mu 10, 1\\(en12, a \\(em b, x \\(-> y, \\&.\\|.\\|. \\(lqq\\(rq \\[u00E9]\n"
        << "";
    QTest::newRow("a bulleted list") << "Before:\n\n- one\n- two\n\nAfter.\n"
                                     << "Before:\n.IP \\(bu 2\none\n.IP \\(bu 2\ntwo\n.PP\nAfter.\n"
                                     << "";
    // The second column starts with a capital on the page: "undoes" becomes "Undoes".
    QTest::newRow("a table: each row tagged by its first column in bold, without the heading row")
        << "| key | what it does |\n| --- | --- |\n| Ctrl+Z | undoes the last step |\n| F1 | shows the manual. |\n"
        << ".TP\n\\fBCtrl+Z\\fR\nUndoes the last step.\n.TP\n\\fBF1\\fR\nShows the manual.\n"
        << "what it does";
    QTest::newRow("a link within the manual is its text; another keeps its address")
        << "See [Every key](#every-key) and [the standard](https://example.org/pnml)."
        << "See Every key and the standard <https://example.org/pnml>.\n"
        << "#every-key";
    QTest::newRow("comments are left out")
        << "<!--\nSPDX-License-Identifier: GPL-3.0-or-later\n-->\n\n# Title\n\nText.\n"
        << "Text.\n"
        << "SPDX";
}

void TestManual::manualPageWritesEachKindOfMarkdownAsRoff()
{
    QFETCH(QString, markdown);
    QFETCH(QString, roff);
    QFETCH(QString, absent);
    const QString page = pageOf(markdown);
    QVERIFY2(page.contains(roff), qPrintable(QStringLiteral("the page is:\n") + page));
    // An empty column means there is nothing to rule out. The check must be skipped then, since
    // every string contains the empty one and the row would fail.
    if (!absent.isEmpty())
        QVERIFY2(!page.contains(absent), qPrintable(QStringLiteral("the page is:\n") + page));
    // Plain ASCII, as lintian and every man reads it.
    for (const QChar c : page)
        QVERIFY2(c.unicode() < 0x80, qPrintable(QStringLiteral("%1 in:\n%2").arg(c).arg(page)));
}

void TestManual::manualPageOpensWithItsTitleLine()
{
    const QStringList lines = pageOf(QStringLiteral("# Petri net simulator\n\n## Name\n\nx - y\n")).split(u'\n');
    // QVERIFY returns from the test when it fails, so the at() calls below never index past the
    // end.
    QVERIFY(lines.size() > 2);
    QVERIFY2(lines.at(0).startsWith(QLatin1String(".\\\"")), qPrintable(lines.at(0)));
    // The name passed in lower case appears in capitals, and the two values with spaces are quoted
    // so that each stays one argument of .TH.
    QCOMPARE(lines.at(1), QStringLiteral(".TH PETRINET 1 2026-12-18 \"petrinet 1.2.0\" \"User Commands\""));
    // The section follows the title line directly, so the level-one heading puts no line between
    // them.
    QCOMPARE(lines.at(2), QStringLiteral(".SH \"NAME\""));
}

void TestManual::manualPageIsDatedByTheChangelogsNewestEntry_data()
{
    QTest::addColumn<QString>("changelog");
    QTest::addColumn<QString>("date");
    // In each entry %1 is the version and %2 the date of the trailer line, the one that begins
    // with " -- ".
    const QString entry = QStringLiteral("petrinet (%1) unstable; urgency=medium\n\n  * A change.\n\n"
                                         " -- Petri net simulator developers <petrinet@example.org>  %2\n\n");
    QTest::newRow("the newest of two") << entry.arg(
                                              QLatin1String("1.2.0"), QLatin1String("Fri, 18 Dec 2026 12:00:00 +0000"))
            + entry.arg(QLatin1String("1.1.0"), QLatin1String("Wed, 16 Dec 2026 12:00:00 +0000"))
                                       << "2026-12-18";
    // The day is padded to two digits: 1 Dec becomes 2026-12-01.
    QTest::newRow("a day of one digit") << entry.arg(
        QLatin1String("1.0.0"), QLatin1String("Tue, 1 Dec 2026 09:30:00 +0000"))
                                        << "2026-12-01";
    QTest::newRow("no trailer line") << "petrinet (1.2.0) unstable; urgency=medium\n"
                                     << "";
    QTest::newRow("a date that is none") << entry.arg(QLatin1String("1.2.0"), QLatin1String("someday")) << "";
}

void TestManual::manualPageIsDatedByTheChangelogsNewestEntry()
{
    QFETCH(QString, changelog);
    QFETCH(QString, date);
    QCOMPARE(newestChangelogDate(changelog), date);
}

// Letters become lower case, spaces become hyphens, and commas and brackets vanish: "Undo, redo"
// gives "undo-redo", with one hyphen from the space and none from the comma.
void TestManual::headingsAreAnchoredAsGitHubNamesThem_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("words") << "Net files"
                           << "net-files";
    QTest::newRow("brackets") << "Drawing a net (edit mode)"
                              << "drawing-a-net-edit-mode";
    QTest::newRow("a comma") << "Undo, redo and the history"
                             << "undo-redo-and-the-history";
    QTest::newRow("a hyphen stays") << "Set-up"
                                    << "set-up";
}

void TestManual::headingsAreAnchoredAsGitHubNamesThem()
{
    QFETCH(QString, heading);
    QFETCH(QString, anchor);
    QCOMPARE(manual::anchorOf(heading), anchor);
    QTextDocument document;
    manual::read(document, QStringLiteral("### ") + heading + QStringLiteral("\n\nText.\n"));
    // The heading opens the Markdown, so it is the document's first block and its text the first
    // fragment. Comparing whole lists also demands that it carries exactly one anchor.
    QCOMPARE(document.begin().begin().fragment().charFormat().anchorNames(), QStringList{anchor});
}

// In the manual as compiled in: every link to a place within it leads to a
// heading's anchor, so that the help window can go there.
void TestManual::everyLinkWithinTheManualFindsItsSection()
{
    QTextDocument document;
    manual::read(document, manual::markdown());
    QStringList anchors, links;
    // Stepping from block to block also enters table cells, so links there are checked too.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            anchors += format.anchorNames();
            // The leading # is cut off so that a link compares equal to an anchor name. Links to
            // other addresses are passed over.
            if (format.anchorHref().startsWith(QLatin1Char('#')))
                links += format.anchorHref().mid(1);
        }
    // These two checks keep the loop below from passing on nothing, as it would if no links had
    // been collected.
    QVERIFY2(anchors.contains(QStringLiteral("every-key")), qPrintable(anchors.join(u' ')));
    QVERIFY2(!links.isEmpty(), "the manual links to none of its sections");
    for (const QString &link : std::as_const(links))
        QVERIFY2(anchors.contains(link), qPrintable(QStringLiteral("#%1 leads nowhere").arg(link)));
}

// Unlike QTEST_APPLESS_MAIN, this creates an application object first, which Qt's font handling
// behind QTextDocument needs.
QTEST_MAIN(TestManual)
#include "tst_manual.moc"
