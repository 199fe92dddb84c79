// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The net's files, with no window: a net saved and opened again is the same
// net; the file written keeps the rules of the PNML standard, checked here by
// those rules; files of other writers open; bad files are refused with the
// element and the reason; and a save that fails leaves the old file as it was.
#include "filebytes.h"
#include "netdifference.h"
#include "netpicture.h"
#include "pnml.h"
#include "staging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <array>
#include <climits>
#include <random>
#include <set>

#include <sys/mount.h>

namespace {

// The part of the lattice the window shows, as its view reports it: cell
// columns 1..24 and rows 1..13, that is node columns 1..12 and rows 1..7.
const QSize WindowReach(24, 13);
constexpr int ShownColumns = 12, ShownRows = 7;

// The arrow codes of each kind of cell, the first one no arrow.
const std::vector<int> VerticalCodes{0, 1, 2}, HorizontalCodes{5, 6, 7}, DiagonalCodes{10, 11, 12, 13, 14};

// Meant for arc cells. An odd column lies on a node column, so the arrow there runs up or down, as
// at (5, 4); an odd row gives a horizontal one, as at (6, 3); both even is a diagonal, as at (6,
// 4). A node's own cell, odd both ways, would get the vertical codes, so callers test isArcCell
// first.
const std::vector<int> &codesOf(CellPos p)
{
    return p.c % 2 == 1 ? VerticalCodes : p.r % 2 == 1 ? HorizontalCodes : DiagonalCodes;
}

// ---- Nets ---------------------------------------------------------------------

// Counts from every range a place can reach: none, a few, the largest there
// is, and below zero (a firing along an arrow turned after the last marking).
int randomCount(std::mt19937 &rng)
{
    // Eight equal cases, two of them zero, so about a quarter of the places are empty and each
    // extreme turns up in about one place of eight. The tests later insist that INT_MAX and a
    // count below zero are there.
    switch (rng() % 8) {
    case 0:
    case 1: return 0;
    // The remainder is 0 to 98, so this gives 1 to 99.
    case 2: return 1 + int(rng() % 99);
    case 3: return INT_MAX;
    case 4: return int(rng() % INT_MAX);
    case 5: return -1;
    // Gives -1 down to -1000.
    case 6: return -1 - int(rng() % 1000);
    default: return INT_MIN;
    }
}

// Random kinds, counts and arrows over cell columns 1..cells.width() and rows
// 1..cells.height(). In run mode the transitions that can fire are outlined,
// some fire, and the outlines follow, as a user's clicks would leave them.
TNet randomNet(std::mt19937 &rng, QSize cells, bool runMode)
{
    // The net depends on the seed and on the order in which the numbers are drawn: nodes first,
    // then arc cells, then firings. Adding or moving a draw changes the net of every seed, and a
    // seed may then lack what missingFromRandomNet asks for. Plain remainders are used, which give
    // the same net with any standard library, as its distributions would not.
    TNet net;
    for (int I = 1; 2 * I - 1 <= cells.width() && I <= XCOUNT; ++I)
        for (int J = 1; 2 * J - 1 <= cells.height() && J <= YCOUNT; ++J) {
            TItem &node = net.node({I, J});
            node.setState(std::array{TItemState::Empty, TItemState::Place, TItemState::Transition}[rng() % 3]);
            // Counts are given to places alone; empty nodes and transitions keep the value a new
            // net has.
            if (node.State() == TItemState::Place)
                node.setValue(randomCount(rng));
        }
    // Arrows are placed whatever lies at their ends, so some join two places, touch an empty node
    // or point off the lattice. A standard arc can hold none of these, and the file must still
    // bring them back.
    for (int c = 1; c <= cells.width(); ++c)
        for (int r = 1; r <= cells.height(); ++r)
            if (isArcCell({c, r}))
                net.cell({c, r}) = TArcCell(codesOf({c, r})[rng() % codesOf({c, r}).size()]);
    if (!runMode)
        return net;
    // Uses the program's own transitionEnabled, since the aim is a net as the program would leave
    // it, not a check of the firing rule.
    const auto outline = [&] {
        for (TItem &node : net.Items)
            if (node.State() == TItemState::Transition)
                node.setMarked(transitionEnabled(net, {node.X, node.Y}));
    };
    outline();
    // Twenty is an upper bound; the loop ends sooner when nothing can fire. Each firing changes
    // counts, so the outlined transitions are collected afresh every time.
    for (int firing = 0; firing < 20; ++firing) {
        std::vector<NodePos> marked;
        for (const TItem &node : net.Items)
            if (node.isMarked())
                marked.push_back({node.X, node.Y});
        if (marked.empty())
            break;
        // fireTransition does not write the counts itself here: it hands each place and its change
        // to this callback, which adds them through addTokens and stores the result.
        fireTransition(net, marked[rng() % marked.size()],
            [&](NodePos p, int delta) { net.node(p).setValue(addTokens(net.value(p), delta)); });
        // Run again after each firing, so the marks that the net is returned with match its final
        // counts.
        outline();
    }
    return net;
}

// What a random net shows of what a round trip must keep.
QString missingFromRandomNet(const TNet &net, bool wholeLattice)
{
    // Sets are filled from the whole net and then only counted: their sizes tell whether every
    // kind and every code turned up. The answer is the first thing lacking, or an empty string
    // when the net has it all.
    std::set<TItemState> kinds;
    std::set<int> codes;
    bool largest = false, negative = false, pastTheEdge = false;
    for (const TItem &node : net.Items) {
        kinds.insert(node.State());
        largest |= node.Value() == INT_MAX;
        negative |= node.Value() < 0;
    }
    // Covers the whole cell grid, also where a net of the window's size was left blank; those
    // cells just add their no-arrow code.
    for (int c = 1; c <= CELLCOLS; ++c)
        for (int r = 1; r <= CELLROWS; ++r)
            if (isArcCell({c, r})) {
                codes.insert(net.code({c, r}));
                // The last node column is at cell 2 * XCOUNT - 1, so an arrow at 2 * XCOUNT or
                // beyond has an end off the lattice. The same holds for rows.
                pastTheEdge |= (c >= 2 * XCOUNT || r >= 2 * YCOUNT) && !isNoArc(net.code({c, r}));
            }
    if (kinds.size() != 3)
        return QStringLiteral("not every kind of node");
    // Three vertical, three horizontal and five diagonal codes, counting no arrow in each group.
    if (codes.size() != 11)
        return QStringLiteral("not every arrow code");
    if (!largest || !negative)
        return QStringLiteral("no count of 2147483647, or none below 0");
    // A net confined to the window's cells is not asked for such arrows, so the caller says which
    // extent it drew.
    if (wholeLattice && !pastTheEdge)
        return QStringLiteral("no arrow past the lattice's last column or row");
    return {};
}

// ---- The standard's rules ------------------------------------------------------

const QString PnmlNamespace = QStringLiteral("http://www.pnml.org/version-2009/grammar/pnml");
// The writer must use exactly this type. The reader accepts several others, which the tests of
// other writers' files cover.
const QString PtNetType = QStringLiteral("http://www.pnml.org/version-2009/grammar/ptnet");

// A plain tree of the document, built by readElement and kept apart from the program's own reader
// so that the checks do not lean on the code under test. Children are held by value, so the
// pointers that all() and first() give point into this tree and last as long as it stands
// unchanged.
struct Element {
    QString ns, name, text;
    QXmlStreamAttributes attributes;
    std::vector<Element> children;
    qint64 line = 0;

    // An absent attribute gives an empty string, the same as one written empty. Where the
    // difference counts, ask has() as well.
    QString attribute(const char *key) const { return attributes.value(QLatin1String(key)).toString(); }
    bool has(const char *key) const { return attributes.hasAttribute(QLatin1String(key)); }
    // Looks at direct children alone and compares names without their namespace; the namespace is
    // checked by a separate walk in standardViolations.
    std::vector<const Element *> all(const char *childName) const
    {
        std::vector<const Element *> found;
        for (const Element &child : children)
            if (child.name == QLatin1String(childName))
                found.push_back(&child);
        return found;
    }
    // Null when there is no such child, so callers test it before going on.
    const Element *first(const char *childName) const
    {
        const auto found = all(childName);
        return found.empty() ? nullptr : found.front();
    }
};

// Must be called with the reader on a start tag, and returns with it on the matching end tag. Each
// nested call uses up its own end tag, so the first one this loop sees belongs to this element.
// False means the document ended or broke off before that.
bool readElement(QXmlStreamReader &xml, Element &element)
{
    element.ns = xml.namespaceUri().toString();
    element.name = xml.name().toString();
    element.attributes = xml.attributes();
    element.line = xml.lineNumber();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The child is put in place before it is filled. Its reference stays good during the
            // nested call, because that call grows the child's own list and not this one.
            element.children.emplace_back();
            if (!readElement(xml, element.children.back()))
                return false;
        } else if (xml.isCharacters()) {
            // Characters can come in several pieces, for instance around a child element, so they
            // are joined. A child's text goes to the child.
            element.text += xml.text();
        } else if (xml.isEndElement()) {
            return true;
        }
    }
    // Reached when atEnd() turns true, which it also does at an error in the XML. The caller asks
    // the reader for the reason.
    return false;
}

// Every way the document breaks the rules of ISO/IEC 15909-2 for P/T nets
// (its RELAX NG grammar, ptnet.pntd), of XML names and references, and of the
// flow relation, which no grammar states: an arc joins a place and a
// transition. None for a standard file. (ptnet.rng states the grammar's part
// once more, for xmllint.)
QStringList standardViolations(const QByteArray &document)
{
    // Violations are gathered, not stopped at the first, so one run shows all that is wrong with a
    // file.
    QStringList wrong;
    const auto rule = [&](bool kept, const QString &what) {
        if (!kept)
            wrong << what;
    };
    rule(document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), "no XML declaration of UTF-8 first");
    QXmlStreamReader xml(document);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    // The rules below need a complete tree, so a document that does not parse is reported with the
    // reader's reason and nothing else about its elements is judged.
    Element root;
    if (!xml.isStartElement() || !readElement(xml, root) || xml.hasError())
        return wrong << QStringLiteral("not well-formed: %1").arg(xml.errorString());

    static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9._-]*$"));
    // Takes "15", "-25" and "999.9" but not "1.5e1", "+5" or ".5", though a number parser would
    // take those too.
    static const QRegularExpression plainDecimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression nonNegative(QStringLiteral("^[0-9]+$"));
    // Leading zeros are allowed but one digit must be 1 to 9: "007" passes, "0" and "00" do not.
    static const QRegularExpression positive(QStringLiteral("^0*[1-9][0-9]*$"));
    static const QRegularExpression size(QStringLiteral("^[0-9]{1,3}(\\.[0-9])?$")); // up to 999.9
    // Filled by the walk over the whole tree before any arc is looked at, so an arc may stand
    // before the nodes it names. For an id used twice the later element's name replaces the first.
    QHash<QString, QString> ids; // id -> element name
    // Arcs of all pages, nested ones too, collected while the pages are checked and judged at the
    // end. They point into root, which is not changed after it is read.
    std::vector<const Element *> arcs;

    // Outside toolspecific elements every element is the standard's.
    std::function<void(const Element &)> walk = [&](const Element &e) {
        rule(e.ns == PnmlNamespace,
            QStringLiteral("<%1> at line %2 is not in the PNML namespace").arg(e.name).arg(e.line));
        // Asks whether the attribute is there, not whether it has a value, so an empty id is
        // reported as no XML name.
        if (e.has("id")) {
            const QString id = e.attribute("id");
            rule(xmlName.match(id).hasMatch(), QStringLiteral("id \"%1\" is not an XML name").arg(id));
            rule(!ids.contains(id), QStringLiteral("id %1 is not unique").arg(id));
            ids.insert(id, e.name);
        }
        // The element itself must be in the namespace and name its tool, but its content is the
        // tool's affair: the walk stops here, and ids inside it are neither checked nor known to
        // arcs.
        if (e.name == QLatin1String("toolspecific")) {
            rule(e.has("tool") && e.has("version"), QStringLiteral("a toolspecific without tool and version"));
            return;
        }
        for (const Element &child : e.children)
            walk(child);
    };
    // Must run before the arcs are checked, since it fills ids.
    walk(root);

    // For a label that may be left out but not doubled: none is fine, two are reported. Each one
    // present must hold a <text> whose trimmed content fits the form, so a label without a text is
    // refused like a wrong one.
    const auto label = [&](const Element &owner, const char *name, const QRegularExpression &form,
                           const QString &what) {
        const auto labels = owner.all(name);
        rule(labels.size() <= 1, QStringLiteral("%1 has two <%2>").arg(owner.attribute("id"), QLatin1String(name)));
        for (const Element *l : labels) {
            const Element *text = l->first("text");
            rule(text && form.match(text->text.trimmed()).hasMatch(),
                QStringLiteral("the %1 of %2 is not %3").arg(QLatin1String(name), owner.attribute("id"), what));
        }
    };
    // Checks what places and transitions share. Graphics may be missing, but when present they
    // must hold a position; the later checks use null for a missing part and skip it.
    const auto node = [&](const Element &e) {
        rule(e.has("id"), QStringLiteral("a <%1> without id").arg(e.name));
        const Element *graphics = e.first("graphics");
        const Element *position = graphics ? graphics->first("position") : nullptr;
        rule(!graphics || position, QStringLiteral("graphics of %1 without position").arg(e.attribute("id")));
        if (position)
            rule(plainDecimal.match(position->attribute("x")).hasMatch()
                    && plainDecimal.match(position->attribute("y")).hasMatch(),
                QStringLiteral("position of %1 is not two plain decimals").arg(e.attribute("id")));
        // Without graphics the loop runs over an empty list, which has to be named with its type
        // for both branches to agree.
        for (const Element *dimension : graphics ? graphics->all("dimension") : std::vector<const Element *>{})
            for (const char *axis : {"x", "y"}) {
                const QString value = dimension->attribute(axis);
                // The pattern alone would pass "0" and "000", so the value is also tested to be
                // above zero. "999.9" passes both; "20.25" fails the pattern.
                rule(size.match(value).hasMatch() && value.toDouble() > 0,
                    QStringLiteral("dimension %1 of %2 is not a positive size with at most one decimal")
                        .arg(QLatin1String(axis), e.attribute("id")));
            }
        for (const Element *name : e.all("name"))
            rule(name->first("text"), QStringLiteral("a name of %1 without text").arg(e.attribute("id")));
        // A marking belongs to places. On a transition its mere presence is reported, whatever it
        // holds.
        if (e.name == QLatin1String("place"))
            label(e, "initialMarking", nonNegative, "a non-negative integer");
        else
            rule(!e.first("initialMarking"), QStringLiteral("transition %1 has a marking").arg(e.attribute("id")));
    };
    // Declared as std::function because it calls itself for a page within a page. Nodes are
    // checked at once, while arcs are put aside until every page has been seen.
    std::function<void(const Element &)> page = [&](const Element &p) {
        rule(p.has("id"), "a page without id");
        // Reference nodes are allowed in a page but not looked into. An arc that ends at one is
        // reported, as it names neither a place nor a transition.
        static const QStringList allowed{"name", "toolspecific", "graphics", "place", "transition", "arc",
            "referencePlace", "referenceTransition", "page"};
        for (const Element &child : p.children) {
            rule(allowed.contains(child.name), QStringLiteral("<%1> in a page").arg(child.name));
            if (child.name == QLatin1String("place") || child.name == QLatin1String("transition"))
                node(child);
            else if (child.name == QLatin1String("arc"))
                arcs.push_back(&child);
            else if (child.name == QLatin1String("page"))
                page(child);
        }
    };

    rule(root.name == QLatin1String("pnml"), QStringLiteral("the root is <%1>").arg(root.name));
    rule(!root.children.empty(), "no net");
    for (const Element &net : root.children) {
        rule(net.name == QLatin1String("net"), QStringLiteral("<%1> in pnml").arg(net.name));
        rule(net.has("id"), "a net without id");
        rule(net.attribute("type") == PtNetType, QStringLiteral("net type \"%1\"").arg(net.attribute("type")));
        // Stricter than the standard: the program writes its net on one page, and the checks hold
        // it to that.
        rule(net.all("page").size() == 1, QStringLiteral("%1 pages in the net").arg(net.all("page").size()));
        for (const Element &child : net.children) {
            rule(QStringList{"name", "toolspecific", "page"}.contains(child.name),
                QStringLiteral("<%1> in a net").arg(child.name));
            if (child.name == QLatin1String("page"))
                page(child);
        }
    }
    for (const Element *arc : arcs) {
        const QString id = arc->attribute("id");
        QStringList ends;
        for (const char *end : {"source", "target"}) {
            // value() gives an empty string for an id that no element has, so a missing node fails
            // this rule without a separate test.
            const QString named = ids.value(arc->attribute(end));
            rule(named == QLatin1String("place") || named == QLatin1String("transition"),
                QStringLiteral("the %1 of arc %2 names no place or transition").arg(QLatin1String(end), id));
            ends << named;
        }
        // Ends hold the element names, so "place" and "transition" in either order pass. Two ends
        // that both name nothing are equal too and give this message besides the ones above.
        rule(ends[0] != ends[1],
            QStringLiteral("arc %1 joins two of a kind (%2): not an arc of the flow relation").arg(id, ends[0]));
        // The standard's form for a weight, so 2 passes here although the program itself draws
        // arcs of weight 1.
        label(*arc, "inscription", positive, "a positive integer");
    }
    return wrong;
}

// What xmllint (libxml2), a reader that shares no code with Qt's or ours,
// finds wrong with the document by the grammar in tests/ptnet.rng; empty when
// it is valid.
QString grammarErrors(const QByteArray &document)
{
    // The folder and the file in it go when the function returns, by whichever way.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    QFile file(dir.filePath("net.pnml"));
    // The byte count is compared too, as a short write would give xmllint a cut document. The file
    // is then closed so that all of it is on disk before the other process opens it.
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return QStringLiteral("cannot write %1").arg(file.fileName());
    file.close();
    QProcess xmllint;
    // xmllint writes its findings to the error channel. Merged, one readAll() gets everything it
    // said.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    // --noout keeps the document itself out of the output. PNML_GRAMMAR is set by the build and
    // names the grammar file.
    xmllint.start(QStringLiteral("xmllint"), {"--noout", "--relaxng", PNML_GRAMMAR, file.fileName()});
    if (!xmllint.waitForStarted(10'000))
        return QStringLiteral("cannot start xmllint (Debian libxml2-utils): %1").arg(xmllint.errorString());
    // After the time limit the process is ended and waited for, so none is left running when the
    // QProcess is destroyed.
    if (!xmllint.waitForFinished(30'000)) {
        xmllint.kill();
        xmllint.waitForFinished(10'000);
        return QStringLiteral("xmllint did not end within 30 s");
    }
    const QString said = QString::fromLocal8Bit(xmllint.readAll()).trimmed();
    // Validity is read from the exit, not from the output, because xmllint also prints a line for
    // a valid file.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    // A failure always gives some text here, as an empty answer means valid to the callers.
    return said.isEmpty() ? QStringLiteral("xmllint ended with %1").arg(xmllint.exitCode()) : said;
}

// ---- Files and processes --------------------------------------------------------

// A net that fills the window: every shown node a place or transition, every
// shown arc cell an arrow. Its file is the largest the window makes.
TNet fullNet()
{
    // Kinds alternate like a chessboard, beginning with a place at (1, 1). Horizontal and vertical
    // arrows inside the window therefore join a place and a transition, while diagonal ones join
    // two of a kind and cannot be standard arcs. So the net fills both parts of the file.
    TNet net;
    for (int I = 1; I <= ShownColumns; ++I)
        for (int J = 1; J <= ShownRows; ++J) {
            net.node({I, J}).setState((I + J) % 2 ? TItemState::Transition : TItemState::Place);
            if ((I + J) % 2 == 0)
                net.node({I, J}).setValue(1000000 + I * J);
        }
    // The index begins at 1 to leave out the no-arrow code. At cell (2, 1), a horizontal one with
    // three codes, it is 1 + 3 % 2 = 2, which is code 7.
    for (int c = 1; c <= WindowReach.width(); ++c)
        for (int r = 1; r <= WindowReach.height(); ++r)
            if (isArcCell({c, r}))
                net.cell({c, r}) = TArcCell(codesOf({c, r})[1 + (c + r) % (codesOf({c, r}).size() - 1)]);
    return net;
}

} // namespace

// Lets these types be stored in a QVariant, as addColumn and QFETCH need to carry them from a
// _data slot to its test. They stand outside the unnamed namespace because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(TNet)
Q_DECLARE_METATYPE(TextNet)

class PnmlTest : public QObject {
    Q_OBJECT

private slots:
    void randomNetComesBackExactlyFromItsFile_data();
    void randomNetComesBackExactlyFromItsFile();
    void writtenFileKeepsTheStandardsRules_data();
    void writtenFileKeepsTheStandardsRules();
    void standardRulesCatchWhatTheyAreFor_data();
    void standardRulesCatchWhatTheyAreFor();
    void writtenFileHoldsArcsAndCountsAsOtherToolsReadThem();

    void otherWritersFileOpensToTheNetItDescribes_data();
    void otherWritersFileOpensToTheNetItDescribes();
    void badFileIsRefusedNamingElementAndReason_data();
    void badFileIsRefusedNamingElementAndReason();
    void messageQuotesLittleOfTheFileOnOneLine_data();
    void messageQuotesLittleOfTheFileOnOneLine();
    void whatFollowsTheRootIsReadWhereverTheRootEnds();
    void whatIsNoNetFileIsRefusedUnread_data();
    void whatIsNoNetFileIsRefusedUnread();
    void fileWithoutReadPermissionIsRefused();

    void failedSaveLeavesTheOldFileByteForByte_data();
    void failedSaveLeavesTheOldFileByteForByte();
    void saveReplacesTheOldFileAndKeepsItsPermissions();
};

// ---- Round trip ------------------------------------------------------------------

void PnmlTest::randomNetComesBackExactlyFromItsFile_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QSize>("cells");
    QTest::addColumn<bool>("runMode");
    // Twelve seeds, two modes and two extents make 48 rows. The row name carries the seed, so a
    // failing net can be drawn again alone.
    for (uint seed = 1; seed <= 12; ++seed)
        for (bool runMode : {false, true}) {
            const char *mode = runMode ? "run" : "edit";
            QTest::addRow("seed %u, window's part, %s mode", seed, mode) << seed << WindowReach << runMode;
            // The cells reach past the last node column and row, so these nets also hold arrows
            // that leave the lattice.
            QTest::addRow("seed %u, whole lattice, %s mode", seed, mode) << seed << QSize(41, 21) << runMode;
        }
}

// Kinds, counts and every arrow code, also arrows that touch empty nodes or
// leave the lattice and counts below zero: saved and opened, the same net,
// in edit mode.
void PnmlTest::randomNetComesBackExactlyFromItsFile()
{
    QFETCH(uint, seed);
    QFETCH(QSize, cells);
    QFETCH(bool, runMode);
    // A fresh generator for each row, so a row gives the same net whether run alone or with the
    // others.
    std::mt19937 rng(seed);
    const TNet net = randomNet(rng, cells, runMode);
    // Tests the test's own input: a net without, say, a count below zero would come back unharmed
    // and prove nothing about such counts.
    const QString missing = missingFromRandomNet(net, cells != WindowReach);
    QVERIFY2(missing.isEmpty(), qPrintable("the random net has " + missing + ": pick other seeds"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("random.pnml");
    // An empty optional means the save went well; an error inside tells what failed. The message
    // below is taken from it only when it is there.
    const std::optional<TPnmlError> saved = writePnmlFile(path, net);
    QVERIFY2(!saved, qPrintable(saved ? saved->message() : QString()));
    // Read with the same extent the net was drawn in. With the window's extent, the arrows of a
    // whole-lattice net that lie outside the window would be refused.
    const TPnmlResult opened = readPnmlFile(path, cells);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
    const TNet &back = std::get<TNet>(opened);
    const QString difference = netDifference(back, net);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // A net from run mode may have been saved with outlined transitions. The outlines are not part
    // of what a file gives back, so none may be set.
    for (const TItem &node : back.Items)
        QVERIFY2(!node.isMarked(), qPrintable(QStringLiteral("node (%1, %2) is outlined").arg(node.X).arg(node.Y)));
}

// ---- The file as other tools see it ----------------------------------------------

void PnmlTest::writtenFileKeepsTheStandardsRules_data()
{
    QTest::addColumn<TNet>("net");
    // A net with nothing in it must still give a document with a net and a page, which the rules
    // ask for.
    QTest::newRow("empty net") << TNet();
    QTest::newRow("full window") << fullNet();
    // Odd seeds draw the net in run mode, even ones in edit mode. All cover the whole lattice, so
    // the file has arrows past its edge and counts below zero to place somewhere the standard
    // allows.
    for (uint seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        QTest::addRow("random, seed %u", seed) << randomNet(rng, QSize(41, 21), seed % 2);
    }
}

// By the rules above, and by the grammar as another XML reader checks it.
void PnmlTest::writtenFileKeepsTheStandardsRules()
{
    QFETCH(TNet, net);
    const QByteArray document = pnmlFromNet(net);
    // The two checks overlap on purpose: these rules also know the flow relation, while xmllint
    // reads the grammar with another parser.
    const QStringList wrong = standardViolations(document);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    const QString invalid = grammarErrors(document);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
}

void PnmlTest::standardRulesCatchWhatTheyAreFor_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("broken"); // what the rules above say; empty for none
    QTest::addColumn<bool>("invalid"); // whether the grammar refuses it too
    // Ends inside the net, before any page, so that a row can leave the page out. It is joined
    // with page and tail to make a full document.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">"
                            "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">";
    const QByteArray page = "<page id=\"g\">";
    const QByteArray tail = "</page></net></pnml>";
    const QByteArray place = "<place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics></place>";
    const QByteArray transition = "<transition id=\"t\"/>";
    // Works on a copy, since replace() changes the array it is called on and place is shared by
    // the other rows.
    const auto withDimension = [&](const char *x, const char *y) {
        return QByteArray(place).replace(
            "</graphics>", QByteArray("<dimension x=\"") + x + "\" y=\"" + y + "\"/></graphics>");
    };
    // The arc runs from a transition to a place and has weight 1. This row must pass both checks;
    // without it, a check that refuses everything would look right.
    QTest::newRow("standard") << head + page + place + transition
            + "<arc id=\"a\" source=\"t\" target=\"p\"><inscription><text>1</text></inscription></arc>"
            + tail << "" << false;
    // 999.9 is the largest size that the pattern of three digits and one decimal lets through.
    QTest::newRow("a dimension of 20 by 999.9") << head + page + withDimension("20", "999.9") + tail << "" << false;
    // Without the declaration every element is in no namespace, so each of them is reported; the
    // row looks for one such message.
    QTest::newRow("no namespace") << QByteArray(head).replace(
                                         " xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\"", "")
            + page + tail << "not in the PNML namespace"
                                  << true;
    QTest::newRow("other net type") << QByteArray(head).replace("ptnet", "symmetricnet") + page + tail << "net type"
                                    << true;
    // Closes the net by itself, because tail would also close a page that was never opened.
    QTest::newRow("no page") << head + place + "</net></pnml>"
                             << "0 pages" << true;
    // The standard allows it; this program writes one page.
    QTest::newRow("two pages") << head + page + "</page><page id=\"h\">" + tail << "2 pages" << false;
    QTest::newRow("id of a digit first") << head + page + QByteArray(place).replace("\"p\"", "\"1\"") + tail
                                         << "not an XML name" << true;
    QTest::newRow("id used twice") << head + page + place + place + tail << "not unique" << true;
    QTest::newRow("arc to a missing id") << head + page + place + "<arc id=\"a\" source=\"p\" target=\"q\"/>" + tail
                                         << "names no place" << true;
    // The place gets its marking by replacing its end tag, so the label comes after the graphics.
    QTest::newRow("negative marking") << head + page
            + QByteArray(place).replace("</place>", "<initialMarking><text>-1</text></initialMarking></place>")
            + tail << "non-negative" << true;
    QTest::newRow("inscription 0") << head + page + place + transition
            + "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>0</text></inscription></arc>"
            + tail << "positive" << true;
    // 1.5e1 is 15, the very position the other rows use, so it is the way of writing and not the
    // value that is refused.
    QTest::newRow("position with exponent")
        << head + page + QByteArray(place).replace("x=\"15\"", "x=\"1.5e1\"") + tail << "plain decimals" << true;
    // "0" fits the pattern for sizes and fails on the test for a value above zero; the next row
    // fails on the pattern.
    QTest::newRow("dimension 0") << head + page + withDimension("0", "20") + tail
                                 << "dimension x of p is not a positive size" << true;
    QTest::newRow("dimension with two decimals")
        << head + page + withDimension("20", "20.25") + tail << "dimension y of p" << true;
    // The flow relation, which no grammar states.
    QTest::newRow("arc between two places")
        << head + page + place + "<place id=\"q\"/><arc id=\"a\" source=\"p\" target=\"q\"/>" + tail
        << "arc a joins two of a kind (place)" << false;
    // The second transition is added here with the id u, and the arc runs to t. The grammar finds
    // nothing wrong, since both ids exist.
    QTest::newRow("arc between two transitions")
        << head + page + transition + "<transition id=\"u\"/><arc id=\"a\" source=\"u\" target=\"t\"/>" + tail
        << "arc a joins two of a kind (transition)" << false;
}

// The rules above, and the grammar where it can say so, fail the faults they
// name, so a file they pass has none.
void PnmlTest::standardRulesCatchWhatTheyAreFor()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, broken);
    QFETCH(bool, invalid);
    const QStringList wrong = standardViolations(document);
    // An empty text means that no violation at all may be found. Otherwise the expected one must
    // be among those found, and others may stand beside it.
    if (broken.isEmpty())
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    else
        QVERIFY2(wrong.join('\n').contains(broken), qPrintable("found only: " + wrong.join('\n')));
    const QString said = grammarErrors(document);
    // The words "fails to validate" come from xmllint's verdict on the grammar. Asking for them
    // keeps a missing xmllint or a timeout from passing as a refusal.
    if (invalid)
        QVERIFY2(said.contains("fails to validate"), qPrintable("xmllint says: " + said));
    else
        QVERIFY2(said.isEmpty(), qPrintable(said));
}

// Standard arcs for arrows between a place and a transition, each node at its
// centre in the window with its size and a name that says its column and
// row, a place's count as its marking; the rest in this program's own
// toolspecific element, which names it.
void PnmlTest::writtenFileHoldsArcsAndCountsAsOtherToolsReadThem()
{
    // A place with 2 tokens feeds a transition that feeds a place, to which an
    // empty node points up. Below, the first place points to a place with a
    // count below 0, and the transition to a transition.
    TextNet picture{
        "2>T>o",
        "v v ^",
        "o T  ",
    };
    // Node (1, 2) is the place at the start of the third string. A standard marking cannot be
    // negative, so this count has to go to the program's own part.
    picture.setValue({1, 2}, -3);
    const TNet net = netOf(picture);

    QXmlStreamReader xml(pnmlFromNet(net));
    Element root;
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    // The tree is filled once here; the pointers taken below stay good because root is not touched
    // again.
    QVERIFY(readElement(xml, root));
    const Element *netElement = root.first("net");
    QVERIFY(netElement);
    const Element *page = netElement->first("page");
    QVERIFY(page);

    // (I, J) lies at ((I-1)*40+15, (J-1)*40+15), the centre of its square,
    // and is named with its column first.
    struct Node {
        QString element, name, x, y, marking;
    };
    // A marking is left out both for zero tokens, as at n3_1, and for the count of -3 at n1_2.
    // Node (3, 2) is empty and so has no element, though an arrow begins there.
    const QMap<QString, Node> want{
        {"n1_1", {"place", "P(1,1)", "15", "15", "2"}},
        {"n2_1", {"transition", "T(2,1)", "55", "15", ""}},
        {"n3_1", {"place", "P(3,1)", "95", "15", ""}},
        {"n1_2", {"place", "P(1,2)", "15", "55", ""}},
        {"n2_2", {"transition", "T(2,2)", "55", "55", ""}},
    };
    // A QMap keeps its keys sorted, so the two key lists compare whatever the order of the
    // elements in the file.
    QMap<QString, Node> got;
    for (const Element &e : page->children) {
        if (e.name != QLatin1String("place") && e.name != QLatin1String("transition"))
            continue;
        const QString id = e.attribute("id");
        const Element *graphics = e.first("graphics");
        const Element *position = graphics ? graphics->first("position") : nullptr;
        QVERIFY2(position, qPrintable(id));
        // A node is one cell wide and high.
        const Element *dimension = graphics->first("dimension");
        QVERIFY2(dimension, qPrintable(id + " has no dimension"));
        QCOMPARE(dimension->attribute("x"), QString("20"));
        QCOMPARE(dimension->attribute("y"), QString("20"));
        const Element *name = e.first("name");
        QVERIFY2(name && name->first("text"), qPrintable(id + " has no name"));
        const Element *marking = e.first("initialMarking");
        // A missing marking is stored as an empty string, the same as in the table above.
        got.insert(id,
            {e.name, name->first("text")->text, position->attribute("x"), position->attribute("y"),
                marking && marking->first("text") ? marking->first("text")->text : QString()});
    }
    // Compared before the fields: if an id were missing, got[id] below would quietly add an empty
    // entry and fail with a less telling message.
    QCOMPARE(got.keys(), want.keys());
    for (const QString &id : want.keys()) {
        QCOMPARE(got[id].element, want[id].element);
        QCOMPARE(got[id].name, want[id].name);
        QCOMPARE(got[id].x, want[id].x);
        QCOMPARE(got[id].y, want[id].y);
        QCOMPARE(got[id].marking, want[id].marking);
    }

    // Arcs of the place/transition net: a place and a transition, either way.
    QStringList arcs;
    for (const Element *arc : page->all("arc"))
        arcs << arc->attribute("source") + "->" + arc->attribute("target");
    // Sorted, as the order of arcs in the file is not what is tested.
    arcs.sort();
    QCOMPARE(arcs, QStringList({"n1_1->n2_1", "n2_1->n3_1"}));

    const auto tools = netElement->all("toolspecific");
    // Exactly one such element in the net, so that the index below is valid and nothing of the
    // program's own is spread over several.
    QCOMPARE(tools.size(), size_t(1));
    QCOMPARE(tools[0]->attribute("tool"), QString("Petri net simulator"));
    QCOMPARE(tools[0]->attribute("version"), QString(PETRINET_VERSION));
    QStringList own;
    // Each child is turned into one line, "arrow from->to" or the element's name with its node and
    // count. A child of an unexpected name would show up in the comparison too.
    for (const Element &e : tools[0]->children)
        own << (e.name == QLatin1String("arrow") ? "arrow " + e.attribute("from") + "->" + e.attribute("to")
                                                 : e.name + " " + e.attribute("node") + " " + e.attribute("count"));
    own.sort();
    // Place to place, transition to transition, from the empty node below
    // n3_1, and the count below zero.
    QCOMPARE(own, QStringList({"arrow n1_1->n1_2", "arrow n2_1->n2_2", "arrow n3_2->n3_1", "tokens n1_2 -3"}));
}

// ---- Files of other writers -------------------------------------------------------

void PnmlTest::otherWritersFileOpensToTheNetItDescribes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<TextNet>("net");

    // Files written by hand in tests/pnml, each as one kind of writer does.
    const auto sample = [](const char *name) { return contents(QStringLiteral(PNML_SAMPLES "/%1.pnml").arg(name)); };
    // The picture reads as a place with 3 tokens at column 1, a transition at column 2 and an
    // empty place at column 3, all in node row 1.
    QTest::newRow("standard, with a page") << sample("standard-with-a-page") << TextNet{"3>T>o"};
    // The arrow in the middle runs up and right, from the place with one token at (1, 2) to the
    // transition at (2, 1).
    QTest::newRow("no namespace") << sample("no-namespace") << TextNet{"  T", " e ", "1  "};
    QTest::newRow("no page") << sample("no-page") << TextNet{"T", "v", "o"};
    // The place at (1, 1) feeds the transition at (2, 2) by a diagonal, and that feeds the place
    // at (3, 2). Nodes and arcs from different depths of pages must end up in one net.
    QTest::newRow("nested pages") << sample("nested-pages") << TextNet{"2    ", " c   ", "  T>o"};
    QTest::newRow("older namespace and P/T type") << sample("older-namespace-and-type") << TextNet{"T<4"};
    QTest::newRow("the core model's type") << sample("core-model-type") << TextNet{"o"};
    QTest::newRow("spaces around numbers") << sample("spaces-around-numbers") << TextNet{"7<T"};
    // The standard's own example puts nodes at 20 and 60: half a node off
    // the lattice's points at most, they land on the nearest.
    QTest::newRow("positions within half a node of the lattice")
        << sample("positions-near-lattice-points")
        << TextNet{"o T o", "", "", "", "", "", "", "", "", "", "", "", "                      o"};
    QTest::newRow("other tools' parts skipped") << sample("other-tools-parts") << TextNet{"o"};
    QTest::newRow("ids that are not XML names") << sample("ids-that-are-not-xml-names") << TextNet{"o>T"};
    QTest::newRow("PIPE's own name of the type, P/T net") << sample("pipe-pt-net-type") << TextNet{"o>T"};
    // The "." is an empty node, the head of an arrow that no standard arc can hold. The count of
    // -2 is set afterwards, on the place at (1, 1).
    TextNet own{"o>.", "", "T"};
    own.setValue({1, 1}, -2);
    QTest::newRow("this program's own part: arrows to empty nodes, counts below zero") << sample("own-part") << own;

    // The accented name is in Latin-1, as declared: not UTF-8, and not refused.
    QTest::newRow("another encoding, declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                              "<pnml><net id=\"n\" type=\"http://www.pnml.org/"
                                                              "version-2009/grammar/ptnet\"><page id=\"g\">"
                                                              "<place id=\"p\"><name><text>caf\xE9</text></name>"
                                                              "<graphics><position x=\"15\" y=\"15\"/></graphics>"
                                                              "</place></page></net></pnml>\n")
                                                << TextNet{"o"};
    // The byte 0x80 is a printed character in windows-1252 and a control character in ISO-8859-1,
    // so this row also tells whether the two are decoded apart.
    QTest::newRow("windows-1252, declared") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                                                          "<pnml><net id=\"n\"><place id=\"p\"><name><text>caf\xE9 "
                                                          "\x80</text></name><graphics><position x=\"15\" y=\"15\"/>"
                                                          "</graphics></place></net></pnml>\n")
                                            << TextNet{"o"};

    // The same net in the encodings of XML's own rules, as declared, with
    // a name beyond ASCII.
    const QString standard = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">"
        "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">"
        "<place id=\"p\"><name><text>caf\u00E9 \u2615 \U0001F600</text></name><graphics><position x=\"15\" y=\"15\"/>"
        "</graphics><initialMarking><text>1</text></initialMarking></place>"
        "<transition id=\"t\"><graphics><position x=\"55\" y=\"15\"/></graphics></transition>"
        "<arc id=\"a\" source=\"p\" target=\"t\"/></page></net></pnml>\n");
    // Puts the declared name into the text and then encodes the whole of it, so declaration and
    // bytes can be chosen independently. The flag decides whether the encoder writes a byte order
    // mark first.
    const auto encoded = [&](const char *declared, QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(standard.arg(QLatin1String(declared))));
    };
    using E = QStringConverter;
    QTest::newRow("UTF-8 with a byte order mark") << encoded("UTF-8", E::Utf8, true) << TextNet{"1>T"};
    QTest::newRow("UTF-16, little-endian, with a byte order mark")
        << encoded("UTF-16", E::Utf16LE, true) << TextNet{"1>T"};
    // With no mark to go by, the encoding has to be found from the first bytes and the
    // declaration.
    QTest::newRow("UTF-16LE, declared, without a byte order mark")
        << encoded("UTF-16LE", E::Utf16LE, false) << TextNet{"1>T"};
    QTest::newRow("UTF-16, big-endian, with a byte order mark")
        << encoded("UTF-16", E::Utf16BE, true) << TextNet{"1>T"};
    QTest::newRow("UTF-32, little-endian, with a byte order mark")
        << encoded("UTF-32", E::Utf32LE, true) << TextNet{"1>T"};

    // Each type that means a place/transition net; markings are read in all.
    const auto typed = [](const QByteArray &type) {
        // A null type leaves the attribute out altogether, which is what typed({}) asks for; an
        // empty but non-null one would write type="".
        return "<pnml><net id=\"n\"" + (type.isNull() ? QByteArray() : " type=\"" + type + "\"")
            + "><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics>"
              "<initialMarking><text>2</text></initialMarking></place></net></pnml>";
    };
    QTest::newRow("type: PNML's place/transition nets")
        << typed("http://www.pnml.org/version-2009/grammar/ptnet") << TextNet{"2"};
    QTest::newRow("type: PNML's core model")
        << typed("http://www.pnml.org/version-2009/grammar/pnmlcoremodel") << TextNet{"2"};
    QTest::newRow("type: the older ptNetb")
        << typed("http://www.informatik.hu-berlin.de/top/pntd/ptNetb") << TextNet{"2"};
    QTest::newRow("type: the older ptNet")
        << typed("http://www.informatik.hu-berlin.de/top/pntd/ptNet") << TextNet{"2"};
    // A net without a type is taken as a place/transition net, and its marking of 2 is read.
    QTest::newRow("type: none") << typed({}) << TextNet{"2"};

    // Arcs that say they are ordinary, as other tools do.
    const QByteArray pt = "<pnml><net id=\"n\"><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics>"
                          "</place><transition id=\"t\"><graphics><position x=\"55\" y=\"15\"/></graphics>"
                          "</transition>";
    // The three rows give the type in three places: an attribute of the arc, a child with a value,
    // and a child with a text. The last has spaces around the word, which must not matter.
    QTest::newRow("arc of type normal") << pt + "<arc id=\"a\" source=\"p\" target=\"t\" type=\"normal\"/></net></pnml>"
                                        << TextNet{"o>T"};
    QTest::newRow("arc of the type element normal")
        << pt + "<arc id=\"a\" source=\"t\" target=\"p\"><type value=\"normal\"/></arc></net></pnml>" << TextNet{"o<T"};
    QTest::newRow("arc of arctype normal")
        << pt + "<arc id=\"a\" source=\"t\" target=\"p\"><arctype><text> normal </text></arctype></arc></net></pnml>"
        << TextNet{"o<T"};

    // Tags and nesting as large as is read: 64 attributes, a tag of 16 384
    // characters from < to >, 32 namespace declarations in force (the
    // default one and 31 more), declarations that go out of force with their
    // element, 128 levels.
    QByteArray limits = "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\"><net id=\"n\">"
                        "<toolspecific tool=\"Another tool\" version=\"1\"><many";
    // Writes a1 to a64, each with its own number, so the tag has 64 distinct attributes, the most
    // that is read. One more is refused in the table of bad files.
    for (int k = 1; k <= 64; ++k)
        limits += " a" + QByteArray::number(k) + "=\"" + QByteArray::number(k) + "\"";
    limits += "/>";
    const QByteArray longTag = "<long value=\"\"/>";
    // Position 13 is between the two quotes of value="". The bare tag has 16 characters, so 16384
    // - 16 are put in and the whole tag has 16384.
    limits += QByteArray(longTag).insert(13, QByteArray(16 * 1024 - longTag.size(), 'x'));
    // Eighty declarations in all, but each ends with its own element, so beside the default one at
    // most one is in force at a time. A count that was not taken back at the end of an element
    // would pass 32 here.
    for (int k = 1; k <= 40; ++k)
        limits += "<one xmlns:a=\"urn:a\"/><other xmlns:b=\"urn:b\"></other>";
    // Nested, so all 31 are in force together with the root's default one: 32, the limit.
    for (int k = 1; k <= 31; ++k)
        limits += "<d xmlns:n" + QByteArray::number(k) + "=\"urn:" + QByteArray::number(k) + "\">";
    for (int k = 31; k >= 1; --k)
        limits += "</d>";
    // Opens 125 elements, which with the three around them makes 128 levels. The <d> elements are
    // closed by then and add nothing.
    for (int level = 4; level <= 128; ++level) // pnml, net and toolspecific are the first three
        limits += "<l>";
    for (int level = 128; level >= 4; --level)
        limits += "</l>";
    limits += "</toolspecific><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics></place></net></pnml>";
    QTest::newRow("tags and nesting as large as is read") << limits << TextNet{"o"};

    // What looks like markup but is text: nothing in it is bounded or refused.
    QByteArray text = "<pnml><net id=\"n\"><!-- <place id=\"x\"";
    // A hundred of what look like attributes, more than the 64 a tag may have, but inside a
    // comment.
    for (int k = 1; k <= 100; ++k)
        text += " a" + QByteArray::number(k) + "=\"\"";
    // Holds a tag and a document type in CDATA, a tag in a processing instruction, and > and =
    // inside quoted values. A scan that looked for < and > without minding where it stands would
    // end a tag too soon or refuse a declaration that is only text.
    text += "> <!DOCTYPE x> ]]> --><page id=\"g\"><name><text><![CDATA[<!-- <a b=\"<!DOCTYPE\"> ?> ]]></text>"
            "</name><?tool <a b=\"c\"> --> ]]> ?><place id=\"p\" note=\"a > b = c -- ]]> ?>\" more='\"=\"'>"
            "<graphics><position x=\"15\" y=\"15\"/></graphics></place></page></net></pnml>";
    QTest::newRow("markup in comments, CDATA, processing instructions and values") << text << TextNet{"o"};
}

// Each opens, in the window's part of the lattice, to the net its picture shows.
void PnmlTest::otherWritersFileOpensToTheNetItDescribes()
{
    QFETCH(QByteArray, document);
    QFETCH(TextNet, net);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("other.pnml");
    QVERIFY(writeFile(path, document));
    // Goes through a file on disk, not through the bytes directly, so the way the program opens a
    // net is tested whole.
    const TPnmlResult opened = readPnmlFile(path, WindowReach);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
    const QString difference = netDifference(std::get<TNet>(opened), net);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// ---- Bad files ----------------------------------------------------------------------

void PnmlTest::badFileIsRefusedNamingElementAndReason_data()
{
    QTest::addColumn<QByteArray>("document");
    // An empty element means that the error must name none, as for a fault of the file as a whole.
    QTest::addColumn<QString>("element"); // what the error's element starts with
    QTest::addColumn<QString>("reason"); // a part of its reason

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
                            "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">\n"
                            "<page id=\"g\">\n";
    const QByteArray tail = "</page>\n</net>\n</pnml>\n";
    const QByteArray body = head.mid(head.indexOf('\n') + 1); // head without its declaration
    // Nodes at (I, J): ((I-1)*40+15, (J-1)*40+15).
    const auto place = [](const char *id, int x, int y, const QByteArray &marking = {}) {
        QByteArray p = QByteArray("<place id=\"") + id + "\"><graphics><position x=\"" + QByteArray::number(x)
            + "\" y=\"" + QByteArray::number(y) + "\"/></graphics>";
        // Null leaves the marking out, while an empty one would write an empty text. The marking
        // goes in as it is, so a row may pass tags in it, as "0</text><text>2" does to make two
        // texts.
        if (!marking.isNull())
            p += "<initialMarking><text>" + marking + "</text></initialMarking>";
        return p + "</place>\n";
    };
    const auto transition = [](const char *id, int x, int y) {
        return QByteArray("<transition id=\"") + id + "\"><graphics><position x=\"" + QByteArray::number(x) + "\" y=\""
            + QByteArray::number(y) + "\"/></graphics></transition>\n";
    };
    // The weight works like the marking above: null writes no inscription, and tags in it are
    // kept.
    const auto arc = [](const char *id, const char *source, const char *target, const QByteArray &weight = {}) {
        QByteArray a = QByteArray("<arc id=\"") + id + "\" source=\"" + source + "\" target=\"" + target + "\">";
        if (!weight.isNull())
            a += "<inscription><text>" + weight + "</text></inscription>";
        return a + "</arc>\n";
    };
    const QByteArray pt = place("p1", 15, 15) + transition("t1", 55, 15);

    QTest::newRow("not XML") << QByteArray("Petri net: p1 -> t1 -> p2\n") << "line 1, column 1"
                             << "not a PNML file";
    QTest::newRow("empty") << QByteArray() << ""
                           << "the file is empty";
    QTest::newRow("only spaces") << QByteArray(" \n\n ") << "line 3"
                                 << "not a PNML file: no element";
    // Keeps 40 characters after head. <place id="p1"> takes 15 and <graphics> 10, so <position
    // begins at column 26 and is cut after 15 characters, inside its first value.
    QTest::newRow("cut off inside a tag") << (head + pt + tail).left(head.size() + 40) << "line 5, column 26"
                                          << "the tag <position begins here and never ends (no >): the file is cut off";
    QTest::newRow("cut off between elements") << head + pt << "line 7"
                                              << "the file ends before <page>, begun at line 4, is closed: the file "
                                                 "is cut off";
    // The comment starts after two spaces and takes in the whole tail. The error gives where it
    // begins, not the end of the file where the lack of --> shows.
    QTest::newRow("a comment never closed") << head + pt + "  <!-- drawn by hand\n" + tail << "line 7, column 3"
                                            << "a comment begins here and never ends (no -->)";
    // The three tags before it take 15 + 6 + 6 = 27 characters, so the section begins at column
    // 28.
    QTest::newRow("a CDATA section never closed")
        << head + "<place id=\"p1\"><name><text><![CDATA[a < b\n" + tail << "line 5, column 28"
        << "a CDATA section begins here and never ends (no ]]>)";
    QTest::newRow("a processing instruction never closed")
        << head + "<?tool settings\n" + tail << "line 5, column 1"
        << "a processing instruction (<?) begins here and never ends";
    QTest::newRow("a different root") << QByteArray("<?xml version=\"1.0\"?>\n<svg width=\"10\"/>\n") << "line 2"
                                      << "a <svg>, not a <pnml>";
    QTest::newRow("no net") << QByteArray("<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\"/>") << ""
                            << "holds no net";
    // The second net is named by its own id, so that the user can find it.
    QTest::newRow("two nets") << head + pt + "</page></net>\n<net id=\"second\"><page id=\"h\"/></net></pnml>\n"
                              << "net second"
                              << "a second net";
    QTest::newRow("trailing content") << head + pt + tail + "<pnml/>\n"
                                      << "line 10"
                                      << "not well-formed XML";
    QTest::newRow("mismatched tags") << head + "<place id=\"p1\"></transition>\n" + tail << "line 5"
                                     << "not well-formed XML";
    QTest::newRow("an entity XML does not know")
        << head + "<place id=\"p1\"><name><text>a&nbsp;b</text></name></place>\n" + tail << "line 5"
        << "Entity 'nbsp' not declared";
    QTest::newRow("a net of another type of PNML")
        << QByteArray(head).replace("grammar/ptnet", "grammar/symmetricnet") + pt + tail << "net n"
        << "it is a net of PNML's type \"symmetricnet\", not of its place/transition type \"ptnet\"";
    QTest::newRow("a net of a type not known")
        << QByteArray(head).replace("http://www.pnml.org/version-2009/grammar/ptnet", "Colored net") + pt + tail
        << "net n"
        << "its type \"Colored net\" is none that this program knows: it opens place/transition nets (PNML's type "
           "http://www.pnml.org/version-2009/grammar/ptnet)";
    // The same id on a place and on a transition: ids are shared by all kinds of element. The
    // error stands at the second use and tells of the first.
    QTest::newRow("duplicate ids") << head + place("p1", 15, 15) + transition("p1", 55, 15) + tail << "line 6"
                                   << "the id p1 is used twice, by the place at line 5 and by this transition";
    QTest::newRow("node without id") << head + "<place><graphics><position x=\"15\" y=\"15\"/></graphics></place>\n"
            + tail << "line 5"
                                     << "a <place> without an id";
    // A node with a name is called by it, in quotes; one without is called by its id, as in the
    // rows after this.
    QTest::newRow("node without position")
        << head + "<place id=\"p1\"><name><text>buffer</text></name></place>\n" + tail << "place \"buffer\""
        << "no position";
    QTest::newRow("position not a number") << head
            + "<place id=\"p1\"><graphics><position x=\"left\" y=\"15\"/>"
              "</graphics></place>\n"
            + tail << "place p1"
                                           << "x \"left\" is not a number";
    QTest::newRow("arc to a missing id") << head + pt + arc("a1", "p1", "t9") + tail << "arc a1"
                                         << "target t9 is the id of no element";
    // The id g exists, so the target is found, but it is the page's.
    QTest::newRow("arc to a page") << head + pt + arc("a1", "p1", "g") + tail << "arc a1"
                                   << "names a page, not a place or transition";
    QTest::newRow("arc without source") << head + pt + "<arc id=\"a1\" target=\"t1\"/>\n" + tail << "arc a1"
                                        << "no source";
    // x = 95 is node column (95 - 15) / 40 + 1 = 3, two away from column 1.
    QTest::newRow("arc between non-neighbours")
        << head + place("p1", 15, 15) + transition("t1", 95, 15) + arc("a1", "p1", "t1") + tail << "arc a1"
        << "p1 (column 1, row 1) and t1 (column 3, row 1), which are not neighbours: this program keeps arrows "
           "between a node and one of the eight around it";
    QTest::newRow("arc across the lattice")
        << head + place("p1", 15, 15) + transition("t1", 455, 255) + arc("a1", "t1", "p1") + tail << "arc a1"
        << "not neighbours";
    QTest::newRow("arc from a node to itself") << head + pt + arc("a1", "p1", "p1") + tail << "arc a1"
                                               << "joins p1 to itself";
    // The arcs run in opposite ways between the same two nodes. Both would need the one cell
    // between them, and that holds a single arrow.
    QTest::newRow("two arcs between the same nodes")
        << head + pt + arc("a1", "p1", "t1") + arc("a2", "t1", "p1") + tail << "arc a2"
        << "where arc a1 lies already: the window has room for one arrow between two neighbours, so a place and a "
           "transition are joined one way only";
    // The first arc joins (1, 1) to (2, 2) and the second (1, 2) to (2, 1). Both diagonals pass
    // through cell (2, 2).
    QTest::newRow("crossing diagonals") << head + pt + place("p2", 15, 55) + transition("t2", 55, 55)
            + arc("a1", "p1", "t2") + arc("a2", "p2", "t1") + tail
                                        << "arc a2"
                                        << "the two diagonals of a square share their room";
    // Gives the arc's type either as an attribute, written with a leading space, or as content, so
    // the rows below can state it in each way that is read.
    const auto typedArc = [](const QByteArray &attribute, const QByteArray &label) {
        return "<arc id=\"a1\" source=\"p1\" target=\"t1\"" + attribute + ">" + label + "</arc>\n";
    };
    QTest::newRow("inhibitor arc, by its type") << head + pt + typedArc(" type=\"inhibitor\"", "") + tail << "arc a1"
                                                << "an inhibitor arc, which lets its transition fire only while the "
                                                   "place is empty: place/transition nets have no such arcs";
    QTest::newRow("reset arc, by its type") << head + pt + typedArc(" type=\"reset\"", "") + tail << "arc a1"
                                            << "a reset arc, which empties its place whenever the transition fires";
    QTest::newRow("inhibitor arc, by its arctype")
        << head + pt + typedArc("", "<arctype><text>inhibitor</text></arctype>") + tail << "arc a1"
        << "an inhibitor arc";
    QTest::newRow("reset arc, by its arctype")
        << head + pt + typedArc("", "<arctype><text>\n  reset\n</text></arctype>") + tail << "arc a1"
        << "a reset arc";
    QTest::newRow("inhibitor arc, by a type element")
        << head + pt + typedArc("", "<type value=\"inhibitor\"/>") + tail << "arc a1"
        << "an inhibitor arc";
    QTest::newRow("reset arc, by a type element holding a text")
        << head + pt + typedArc("", "<type><text>reset</text></type>") + tail << "arc a1"
        << "a reset arc";
    QTest::newRow("arc of a type not known") << head + pt + typedArc(" type=\"read\"", "") + tail << "arc a1"
                                             << "an arc of the type \"read\", not an ordinary arc";
    QTest::newRow("weight 0") << head + pt + arc("a1", "p1", "t1", "0") + tail << "arc a1"
                              << "its weight is 0: this program draws arcs of weight 1 only";
    QTest::newRow("weight 2") << head + pt + arc("a1", "p1", "t1", "2") + tail << "arc a1"
                              << "its weight is 2: this program draws arcs of weight 1 only";
    QTest::newRow("weight not a number") << head + pt + arc("a1", "p1", "t1", "two") + tail << "arc a1"
                                         << "weight \"two\" is not a whole number";
    // The weight of 2 stands in another element than <text>. It is refused, not read as an arc of
    // weight 1.
    QTest::newRow("inscription without text") << head + pt
            + "<arc id=\"a1\" source=\"p1\" target=\"t1\"><inscription><value>2</value></inscription></arc>\n" + tail
                                              << "arc a1"
                                              << "its <inscription> holds no <text>";
    // Read as the first text elsewhere and as the last one here, so refused.
    QTest::newRow("a marking of two texts") << head + place("p1", 15, 15, "0</text><text>2") + tail << "place p1"
                                            << "its <initialMarking> holds two texts, \"0\" and \"2\": readers "
                                               "differ in which they take";
    // Refused even though the two texts agree.
    QTest::newRow("an inscription of two texts")
        << head + pt + arc("a1", "p1", "t1", "1</text><text>1") + tail << "arc a1"
        << "its <inscription> holds two texts";
    QTest::newRow("a name of two texts") << head
            + "<place id=\"p1\"><name><text>in</text><text>out</text></name></place>\n" + tail
                                         << "place p1"
                                         << "its <name> holds two texts";
    QTest::newRow("negative marking") << head + place("p1", 15, 15, "-1") + tail << "place p1"
                                      << "marking -1 is negative";
    // One more than 2147483647, the largest value of a 32-bit int.
    QTest::newRow("marking too large") << head + place("p1", 15, 15, "2147483648") + tail << "place p1"
                                       << "marking 2147483648 is too large: a place shows at most 2147483647";
    QTest::newRow("marking not a number") << head + place("p1", 15, 15, "Default,3") + tail << "place p1"
                                          << "marking \"Default,3\" is not a whole number";
    // The window shows nodes on 12 x 7 positions, centred 40 pixels apart
    // from (15, 15) to (455, 255); a node lies at most 10 pixels across and
    // down from one. The message names the nearest position, in columns and
    // rows, and what fits, in a user's words: no pixels.
    const QString fits = ": this program keeps nodes on its 12 × 7 positions (columns 1 to 12, rows 1 to 7) and "
                         "arrows between neighbours";
    const QString outside = "it lies outside the window; the nearest node position is ";
    // x = 495 is column 13 by the grid, one past the last shown, so the nearest position is in
    // column 12.
    QTest::newRow("node right of the window")
        << head + place("p1", 495, 15) + tail << "place p1" << outside + "column 12, row 1" + fits;
    QTest::newRow("node below the window")
        << head + place("p1", 15, 295) + tail << "place p1" << outside + "column 1, row 7" + fits;
    QTest::newRow("node left of the lattice")
        << head + place("p1", -25, 55) + tail << "place p1" << outside + "column 1, row 2" + fits;
    // The values must be brought into range while they are still floating-point numbers, as no int
    // can hold 1e300. The nearest position is then the top right one, column 12 and row 1.
    QTest::newRow("node far off") << head
            + "<place id=\"p1\"><graphics><position x=\"1e300\" y=\"-1e300\"/></graphics>"
              "</place>\n"
            + tail << "place p1" << outside + "column 12, row 1" + fits;
    // Takes the coordinates as text, so that decimals can be written exactly, and can give the
    // place a name.
    const auto at = [](const char *x, const char *y, const char *name = nullptr) {
        return QByteArray("<place id=\"p1\">") + (name ? QByteArray("<name><text>") + name + "</text></name>" : "")
            + "<graphics><position x=\"" + x + "\" y=\"" + y + "\"/></graphics></place>\n";
    };
    const QString between = "it is not on one of the window's node positions; the nearest is ";
    // 35 is 20 from both 15 and 55. It is too far from either to be accepted, and the message
    // names the higher column.
    QTest::newRow("node halfway between two columns, named")
        << head + at("35", "15", "buffer") + tail << "place \"buffer\"" << between + "column 2, row 1" + fits;
    QTest::newRow("node halfway between two rows")
        << head + at("15", "35") + tail << "place p1" << between + "column 1, row 2" + fits;
    // Half a pixel beyond the 10 that are allowed. The nearest position is clear, yet the node is
    // not moved there.
    QTest::newRow("node 10.5 pixels right of a lattice point")
        << head + at("25.5", "15") + tail << "place p1" << between + "column 1, row 1";
    QTest::newRow("node 10.5 pixels below a lattice point")
        << head + at("55", "65.5") + tail << "place p1" << between + "column 2, row 2";
    // (22, 9) is 7 and 6 pixels from (15, 15), within the 10 allowed, so the transition lands on
    // the place's position.
    QTest::newRow("two nodes on one lattice point")
        << head + place("p1", 15, 15) + transition("t1", 22, 9) + tail << "transition t1"
        << "it is on the node position at column 1, row 1, as place p1 is: a position holds one node";
    QTest::newRow("a node drawn again by reference")
        << head + pt + "<referencePlace id=\"r1\" ref=\"p1\"/>\n" + tail << "referencePlace r1"
        << "by reference";
    QTest::newRow("own arrow between non-neighbours") << head
            + "<toolspecific tool=\"Petri net simulator\" version=\"1\"><arrow from=\"n1_1\" to=\"n3_1\"/>"
              "</toolspecific>\n"
            + tail << "line 5"
                                                      << "not neighbours";
    // Columns 13 and 14 are neighbours, so the arrow itself is well formed; it is refused for
    // lying past the 12 columns shown.
    QTest::newRow("own arrow where the window does not show") << head
            + "<toolspecific tool=\"Petri net simulator\" version=\"1\"><arrow from=\"n13_1\" to=\"n14_1\"/>"
              "</toolspecific>\n"
            + tail << "line 5"
                                                              << "where the window does not show";
    const auto ownArrow = [&](const char *from, const char *to) {
        return head + "<toolspecific tool=\"Petri net simulator\" version=\"1\"><arrow from=\"" + from + "\" to=\"" + to
            + "\"/></toolspecific>\n" + tail;
    };
    QTest::newRow("own arrow from a name with more after it") << ownArrow("n1_1x", "n2_1") << "line 5"
                                                              << "not node positions such as n3_2";
    // Read as a number, 0001 would be 1 and name a real node, so it is the form of the name that
    // is refused.
    QTest::newRow("own arrow from a name of four digits") << ownArrow("n0001_1", "n2_1") << "line 5"
                                                          << "not node positions such as n3_2";
    QTest::newRow("own arrow to a name without a row") << ownArrow("n1_1", "n2_") << "line 5"
                                                       << "not node positions such as n3_2";
    // What this program's writer never puts in its own part: the part was
    // kept by another editor while the net changed around it.
    const auto ownPart = [&](const QByteArray &body, const QByteArray &nodes) {
        return head + nodes + "<toolspecific tool=\"Petri net simulator\" version=\"1.2.0\">" + body
            + "</toolspecific>\n" + tail;
    };
    QTest::newRow("own arrow between a place and a transition")
        << ownPart("<arrow from=\"n1_1\" to=\"n2_1\"/>", pt) << "line 7"
        << "the arrow from n1_1 to n2_1 joins a place and a transition, which this program writes as an arc: the "
           "program's own part does not fit the net around it";
    QTest::newRow("own arrow between a transition and a place")
        << ownPart("<arrow from=\"n2_1\" to=\"n1_1\"/>", pt) << "line 7"
        << "joins a place and a transition";
    QTest::newRow("own count on a place") << ownPart("<tokens node=\"n1_1\" count=\"3\"/>", pt) << "line 7"
                                          << "the count 3 of n1_1: a place's tokens are its marking";
    // A place can have a count below zero in the program's part, but not beside a marking: the two
    // would disagree about its tokens.
    QTest::newRow("own count below zero on a place with a marking")
        << ownPart("<tokens node=\"n1_1\" count=\"-2\"/>", place("p1", 15, 15, "1")) << "line 6"
        << "the count -2 of n1_1: a place's tokens are its marking";
    QTest::newRow("own count of 0") << ownPart("<tokens node=\"n2_1\" count=\"0\"/>", pt) << "line 7"
                                    << "this program writes no count of 0";
    // Both counts are -1, so it is the second mention that is refused and not a difference between
    // them.
    QTest::newRow("own count given twice")
        << ownPart("<tokens node=\"n2_1\" count=\"-1\"/><tokens node=\"n2_1\" count=\"-1\"/>", pt) << "line 7"
        << "the count -1 of n2_1: the node's count is given twice";
    // One less than the lowest 32-bit int.
    QTest::newRow("own count out of range") << head
            + "<toolspecific tool=\"Petri net simulator\" version=\"1\"><tokens node=\"n1_1\" count=\"-2147483649\"/>"
              "</toolspecific>\n"
            + tail << "line 5"
                                            << "not a count";

    // Lines and columns counted by hand; a column counts characters.
    QTest::newRow("invalid UTF-8: a lone continuation byte")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pnml>caf\xA9</pnml>\n") << "line 2, column 10"
        << "the file declares the encoding UTF-8, but the byte 0xa9 here begins no UTF-8 character: it is written in "
           "another encoding";
    QTest::newRow("invalid UTF-8: an overlong form")
        << QByteArray("<pnml>\n<net>\xC0\xAF</net></pnml>\n") << "line 2, column 6"
        << "not UTF-8: the byte 0xc0 here begins no UTF-8 character; a file that declares no encoding must be "
           "written in UTF-8";
    // The two bytes before it form one character, so after the six of <pnml> the refused byte is
    // at column 8, though it is the ninth byte.
    QTest::newRow("invalid UTF-8: a surrogate")
        << QByteArray("<pnml>\xC3\xA9\xED\xA0\x80</pnml>\n") << "line 1, column 8"
        << "the byte 0xed here begins no UTF-8 character";
    // The first two bytes of a three-byte character. The error points at the byte that begins it.
    QTest::newRow("invalid UTF-8: cut off at the end") << QByteArray("<pnml></pnml>\xE2\x82") << "line 1, column 14"
                                                       << "the byte 0xe2 here begins no UTF-8 character";

    // A file that declares one encoding and is written in another.
    const auto declaring = [&](const char *encoding) {
        // Gives text, not bytes, so a row can encode it in another way than it declares.
        return QString::fromLatin1(QByteArray(head).replace("UTF-8", encoding) + pt + tail);
    };
    const auto inUtf16 = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text));
    };
    QTest::newRow("UTF-16 declaring UTF-8") << inUtf16(declaring("UTF-8"), QStringConverter::Utf16LE) << ""
                                            << "the file declares the encoding \"UTF-8\", but it is written in "
                                               "little-endian UTF-16: it cannot be both";
    QTest::newRow("UTF-16, big-endian, declaring UTF-16LE")
        << inUtf16(declaring("UTF-16LE"), QStringConverter::Utf16BE) << ""
        << "the file declares the encoding \"UTF-16LE\", but it is written in big-endian UTF-16";
    QTest::newRow("UTF-8 declaring UTF-16")
        << declaring("UTF-16").toUtf8() << ""
        << "the file declares the encoding \"UTF-16\", but it is written in an encoding of one byte a character";
    QTest::newRow("UTF-8 with its byte order mark declaring ISO-8859-1")
        << "\xEF\xBB\xBF" + declaring("ISO-8859-1").toUtf8() << ""
        << "the file declares the encoding \"ISO-8859-1\", but it is written in UTF-8 (it begins with UTF-8's "
           "byte order mark)";
    // The byte 0xE9 is beyond the 7 bits of ASCII.
    QTest::newRow("US-ASCII declared, a byte beyond it held")
        << QByteArray(head).replace("UTF-8", "US-ASCII") + place("caf\xE9", 15, 15) + tail << ""
        << "the file declares the encoding \"US-ASCII\", but it holds bytes that are no characters of US-ASCII";
    // Drops one byte, which leaves half of a two-byte unit at the end.
    QTest::newRow("UTF-16 cut off in the middle of a character")
        << inUtf16(declaring("UTF-16"), QStringConverter::Utf16LE).chopped(1) << ""
        << "the file begins in little-endian UTF-16 but does not go on in it";
    QTest::newRow("an encoding not known") << QByteArray(head).replace("UTF-8", "klingon") + pt + tail << ""
                                           << "the file declares the encoding \"klingon\", which this program does "
                                              "not know";
    // The string is split after \x01 because the b that follows would otherwise be read as part of
    // the hexadecimal number. The control character comes after 27 characters of tags and an a, at
    // column 29.
    QTest::newRow("a control character") << head
            + "<place id=\"p1\"><name><text>a\x01"
              "b</text></name></place>\n"
            + tail << "line 5, column 29"
                                         << "the control character <U+0001>, which no XML file holds";

    // Start tags that would keep Qt's reader busy for seconds or minutes,
    // refused where they begin, before it reads them; and the first beyond
    // each limit.
    const auto manyAttributes = [&](int count, const QByteArray &id = "p1") {
        // The id is the first attribute, so the loop starts at 2 and the tag has exactly count of
        // them.
        QByteArray tag = "<place id=\"" + id + "\"";
        for (int k = 2; k <= count; ++k)
            tag += " a" + QByteArray::number(k) + "=\"\"";
        return head + tag + "/>\n" + tail;
    };
    QTest::newRow("40 000 attributes on one place") << manyAttributes(40'000) << "line 5, column 1"
                                                    << "the tag <place is longer than 16384 characters";
    // Short enough to pass the bound on length, so this row reaches the bound on the number of
    // attributes.
    QTest::newRow("65 attributes on one place") << manyAttributes(65) << "line 5, column 1"
                                                << "the tag <place has more than 64 attributes";
    // The characters /> stand inside the quoted id. Whoever takes them for the end of the tag
    // counts one attribute and misses the other 64.
    QTest::newRow("65 attributes on one place, the first holding > and /")
        << manyAttributes(65, "a/>b") << "line 5, column 1"
        << "the tag <place has more than 64 attributes";
    const auto tagOf = [&](qsizetype length) {
        const QByteArray tag = "<place id=\"p1\" name=\"\"/>";
        // Three characters from the end is between the quotes of name="", so the filling becomes
        // the value and the tag gets exactly the length asked for.
        return head + QByteArray(tag).insert(tag.size() - 3, QByteArray(length - tag.size(), 'x')) + "\n" + tail;
    };
    // The thousand bytes left over are room for head and tail, so the file stays under the size
    // limit and is refused for its tag.
    QTest::newRow("a start tag filling just under 4 MiB") << tagOf(PNML_MAX_BYTES - 1000) << "line 5, column 1"
                                                          << "the tag <place is longer than 16384 characters";
    QTest::newRow("a start tag of 16 385 characters") << tagOf(16 * 1024 + 1) << "line 5, column 1"
                                                      << "the tag <place is longer than 16384 characters";
    // The root's default namespace and 32 more, one on each level.
    QByteArray namespaces = head;
    for (int k = 1; k <= 32; ++k)
        namespaces += "<toolspecific xmlns:n" + QByteArray::number(k) + "=\"urn:" + QByteArray::number(k) + "\">\n";
    QTest::newRow("33 namespace declarations in force") << namespaces << "line 36, column 1"
                                                        << "more than 32 namespace declarations (xmlns) in force at "
                                                           "once";
    // The encoding named at the end of a declaration as long as it may be:
    // the text that every bound is kept on is the text the file declares.
    const QByteArray lateDeclaration
        = "<?xml version=\"1.0\"" + QByteArray(1100, ' ') + "encoding=\"%1\"?>"; // then the body's first line break
    const auto lateIn = [&](const char *encoding) { return QByteArray(lateDeclaration).replace("%1", encoding); };
    // UTF-7 writes markup as letters, digits, + and -: read as UTF-8, no tag shows.
    const auto utf7 = [](QByteArray ascii) {
        // The order of the replacements does no harm: what is put in holds none of the characters
        // replaced after it.
        return ascii.replace("<", "+ADw-").replace(">", "+AD4-").replace("=", "+AD0-").replace("\"", "+ACI-");
    };
    // Cutting head's first line but keeping its line break puts the late declaration in its place,
    // so the lines are counted as in the other rows.
    QTest::newRow("UTF-7 declared late, then 40 000 attributes")
        << lateIn("UTF-7") + utf7(manyAttributes(40'000).mid(head.indexOf('\n'))) << "line 5, column 1"
        << "the tag <place is longer than 16384 characters";
    QTest::newRow("UTF-7 declared late, then 33 namespace declarations")
        << lateIn("UTF-7") + utf7(namespaces.mid(head.indexOf('\n'))) << "line 36, column 1"
        << "more than 32 namespace declarations (xmlns) in force at once";
    // The mismatch between declared and used encoding must be seen although the name comes after
    // 1100 spaces.
    QTest::newRow("UTF-16 declaring UTF-8 late")
        << inUtf16(QString::fromLatin1(lateIn("UTF-8") + "\n" + body + pt + tail), QStringConverter::Utf16LE) << ""
        << "the file declares the encoding \"UTF-8\", but it is written in "
           "little-endian UTF-16";
    QTest::newRow("one byte a character, declaring UTF-16 late")
        << lateIn("UTF-16") + "\n" + body + pt + tail << ""
        << "the file declares the encoding \"UTF-16\", but it is written in an encoding of one byte a character";
    // A start tag far beyond the bounds after each kind of thing a file holds
    // before one: refused where it begins, before Qt's reader has read it whole
    // (which would take seconds, and find its last attribute a second a1).
    QByteArray hugeTag = "<b";
    for (int k = 1; k <= 40'000; ++k)
        hugeTag += " a" + QByteArray::number(k) + "=\"\"";
    // A second a1 makes the tag ill-formed at its very end. Had Qt's reader gone through it, the
    // error would speak of that and not of the length.
    hugeTag += " a1=\"\"/>";
    const QString tooLong = "the tag <b is longer than 16384 characters";
    const auto tagAfter
        = [&](const char *before, const char *after) { return head + before + hugeTag + after + "\n" + tail; };
    // The columns are counted from the text put before the tag: "   \t" has four characters, so
    // the tag begins at column 5.
    const auto columnAfter
        = [](const char *before) { return QStringLiteral("line 5, column %1").arg(qstrlen(before) + 1); };
    // Each pair is what opens before the tag and what would close after it. They cover text,
    // references, CDATA, a comment, an instruction, an end tag, an empty element and white space,
    // each of which leaves the reader in a different state just before the tag.
    const std::vector<std::pair<const char *, const char *>> before{
        {"<place id=\"p1\"><name><text>some text", "</text></name></place>"},
        {"<place id=\"p1\"><name><text>a &amp; b &lt;", "</text></name></place>"},
        {"<place id=\"p1\"><name><text>&#60;", "</text></name></place>"},
        {"<place id=\"p1\"><name><text><![CDATA[a < b]]>", "</text></name></place>"},
        {"<!-- a comment -->", ""},
        {"<?tool settings?>", ""},
        {"<place id=\"p1\"></place>", ""},
        {"<place id=\"p1\"/>", ""},
        {"   \t", ""},
    };
    // The opening text goes into the row's name, which keeps the nine names apart.
    for (const auto &[opening, closing] : before)
        QTest::addRow("a start tag of 40 000 attributes after %s", opening)
            << tagAfter(opening, closing) << columnAfter(opening) << tooLong;
    QTest::newRow("a start tag of 40 000 attributes as the root")
        << "<?xml version=\"1.0\"?>\n<!-- a net -->\n" + QByteArray(hugeTag).replace("<b", "<pnml")
        << "line 3, column 1"
        << "the tag <pnml is longer than 16384 characters";
    QTest::newRow("a start tag of 40 000 attributes after the root")
        << head + pt + tail + "<!-- done -->\n" + hugeTag << "line 11, column 1" << tooLong;
    // The elements are not closed, and the error must still be the depth: it is found as the 129th
    // opens, before the end of the file is reached.
    QByteArray levels = head;
    for (int level = 4; level <= 129; ++level) // after pnml, net and page
        levels += "<toolspecific>";
    QTest::newRow("129 levels") << levels << "line 5"
                                << "elements nested more than 128 deep";

    // Refused as they come, whatever follows: what the reader keeps stays small.
    QByteArray manyPlaces = head, manyPages = head;
    for (int k = 1; k <= 201; ++k) {
        // The places have no position, which is an error too. The count of 201 has to be refused
        // while they are read, before their positions are missed.
        manyPlaces += "<place id=\"p" + QByteArray::number(k) + "\"/>";
        manyPages += "<page id=\"g" + QByteArray::number(k) + "\"/>";
    }
    QTest::newRow("more places than the lattice has nodes") << manyPlaces + "\n" + tail << "line 5"
                                                            << "more than 200 places and transitions";
    QTest::newRow("more pages than the lattice has nodes") << manyPages + "\n" + tail << "line 5"
                                                           << "more than 200 pages";

    QByteArray nested = head + "<graphics>";
    // The many levels sit inside <graphics>, so the bound on depth holds within elements that
    // belong to a node or page, not only for pages.
    for (int k = 0; k < 100'000; ++k)
        nested += "<a>";
    QTest::newRow("100 000 nested elements") << nested << "line 5"
                                             << "elements nested more than 128 deep";

    QTest::newRow("entities that expand a billion times") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE pnml [
  <!ENTITY lol "lol">
  <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
  <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
  <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
  <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
  <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
  <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
  <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
  <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
  <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
<pnml><net id="n"><page id="g"><place id="&lol9;"/></page></net></pnml>
)") << "line 2, column 1"
                                                          << "a document type declaration";
    QTest::newRow("parameter entities that expand") << QByteArray(R"(<!DOCTYPE pnml [
  <!ENTITY % a "<!ENTITY b 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb'>">
  %a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;%a;
]>
<pnml/>
)") << "line 1, column 1"
                                                    << "a document type declaration";
    // Refused as a declaration, not for what Qt's reader finds wrong in it.
    QTest::newRow("parameter entities in an entity's value") << QByteArray(R"(<!DOCTYPE pnml [
  <!ENTITY % a "aaaaaaaaaaaaaaaa">
  <!ENTITY % b "&#37;a;&#37;a;&#37;a;&#37;a;&#37;a;&#37;a;&#37;a;&#37;a;">
  <!ENTITY x "%b;">
]>
<pnml>&x;</pnml>
)") << "line 1, column 1"
                                                             << "a document type declaration";
    // other.xml beside the file holds a place: were it read, the net would
    // have it and no refusal would name the declaration.
    QTest::newRow("an external entity naming another file")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE pnml [ <!ENTITY other SYSTEM \"other.xml\"> ]>\n") + body
            + "&other;\n" + tail
        << "line 2"
        << "a document type declaration";
    // The file it names does exist beside the net, so the refusal cannot come from failing to find
    // it.
    QTest::newRow("a DTD in another file")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE pnml SYSTEM \"other.dtd\">\n") + body + tail
        << "line 2, column 1"
        << "a document type declaration";
}

// Refused, naming the file, the element and why.
void PnmlTest::badFileIsRefusedNamingElementAndReason()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, element);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Put beside the net for the rows that name them. A reader that followed the names would find
    // both, and the net would open or fail for another reason than the one expected.
    QVERIFY(writeFile(
        dir.filePath("other.xml"), "<place id=\"extra\"><graphics><position x=\"55\" y=\"55\"/></graphics></place>"));
    QVERIFY(writeFile(dir.filePath("other.dtd"), "<!ENTITY x \"y\">"));
    const QString path = dir.filePath("bad.pnml");
    QVERIFY(writeFile(path, document));

    const TPnmlResult opened = readPnmlFile(path, WindowReach);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(error, "the file was opened");
    QCOMPARE(error->file, path);
    // Compared by its start, so a row may give the line alone and leave the column open. An
    // expected empty element is compared exactly, as every text starts with an empty one.
    QVERIFY2(element.isEmpty() ? error->element.isEmpty() : error->element.startsWith(element),
        qPrintable("the element is \"" + error->element + "\""));
    QVERIFY2(error->reason.contains(reason), qPrintable("the reason is \"" + error->reason + "\""));
    // The message as a whole begins with the file's path, so the user sees which file it is about.
    QVERIFY(error->message().startsWith(path + ": "));
}

void PnmlTest::messageQuotesLittleOfTheFileOnOneLine_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("quoted"); // the file's text as the message shows it

    // Leaves the place open, so that a row can add a marking or a name to it or close it at once.
    const QByteArray head = "<pnml><net id=\"n\"><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics>";
    const QByteArray tail = "</net></pnml>";
    const auto marking = [&](const QByteArray &text) {
        return head + "<initialMarking><text>" + text + "</text></initialMarking></place>" + tail;
    };
    const QString forty = QString(40, 'x');
    QTest::newRow("a marking of a million characters") << marking(QByteArray(1'000'000, 'x')) << forty + "…";
    // Each line break is shown as the two characters \n, so "12" and its break take four, and ten
    // of them fill the forty before the ellipsis.
    QTest::newRow("a marking of 2 000 lines")
        << marking(QByteArray("12\n").repeated(2000)) << QString("12\\n").repeated(10) + "…";
    // The 7 and 39 zeros make the forty characters. A number too large is quoted as shortly as any
    // other text.
    QTest::newRow("a marking that a number begins")
        << marking("7" + QByteArray(1'000'000, '0')) << "7" + QString(39, '0') + "…";
    // Characters that show nothing, break the line or turn the text around,
    // written as references since XML changes a line break in a value to a
    // space.
    QTest::newRow("an id with a line break, a tab and a right-to-left override")
        << head + "</place><arc id=\"a\" source=\"p\" target=\"q&#10;&#9;&#x202E;&#x200D;&#x2028;&#x85;r\"/>" + tail
        << "q\\n\\t<U+202E><U+200D><U+2028><U+0085>r";
    // 16000 characters keep the tag under its bound of 16384, so the arc is read and its id gets
    // into the message.
    QTest::newRow("an id as long as a tag holds")
        << head + "</place><arc id=\"" + QByteArray(16'000, 'x') + "\" source=\"p\" target=\"q\"/>" + tail
        << "arc " + forty + "…";
    QTest::newRow("a net type of 10 000 characters")
        << "<pnml><net id=\"n\" type=\"" + QByteArray(10'000, 'x') + "\"/></pnml>"
        << "\"" + forty + "…\"";
    QTest::newRow("a position of 10 000 characters") << "<pnml><net id=\"n\"><place id=\"p\"><graphics><position x=\""
            + QByteArray(10'000, 'x') + "\" y=\"1\"/></graphics></place>"
            + tail << "\"" + forty + "…\"";
    // Qt's reader takes names of about 4 000 characters at most.
    QTest::newRow("a root of 3 000 characters") << "<" + QByteArray(3'000, 'x') + "/>"
                                                << "<" + forty + "…>";
    // Far past the bound on a tag, so here it is the message about length that quotes the name.
    QTest::newRow("a tag name of 100 000 characters")
        << head + "</place><" + QByteArray(100'000, 'x') + "/>" + tail << "<" + forty + "…";
    QTest::newRow("a line break that Qt's message names unquoted")
        << QByteArray("<?xml version=\"1.0\" encoding=\"U\nTF-8\"?>\n<pnml/>") << "U\\nTF-8";
    QTest::newRow("an entity name of 3 000 characters in Qt's message")
        << head + "<name><text>&" + QByteArray(3'000, 'x') + ";</text></name></place>" + tail << "'" + forty + "…'";
}

// The message quotes at most about 40 characters of any text from the file,
// on one line, with what would not show written out: a box that fits the
// screen, whatever the file holds.
void PnmlTest::messageQuotesLittleOfTheFileOnOneLine()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, quoted);
    // Given the bytes directly. No file is named, so the length measured below is not made up by a
    // long path.
    const TPnmlResult opened = netFromPnml(document, WindowReach);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(error, "it was opened");
    const QString message = error->message();
    QVERIFY2(message.contains(quoted), qPrintable(message));
    QVERIFY2(message.size() <= 400, qPrintable(QStringLiteral("%1 characters long").arg(message.size())));
    // Goes through the message character by character and refuses controls, invisible format
    // characters and both kinds of Unicode line break, which a box would not show or would break
    // the line at.
    for (QChar c : message)
        QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
                && c.category() != QChar::Separator_Line && c.category() != QChar::Separator_Paragraph,
            qPrintable(QStringLiteral("U+%1 in the message").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
}

// Qt's reader is given the text a piece at a time, of a few thousand
// characters: wherever the root ends, in a piece or at its end, a comment
// after it is read and an element after it refused, as a reader given the
// whole text does.
void PnmlTest::whatFollowsTheRootIsReadWhereverTheRootEnds()
{
    // The padding goes into another tool's element, where any text is allowed, so it moves the end
    // of the root without changing the net.
    const QByteArray net = "<pnml><net id=\"n\"><place id=\"p\"><graphics><position x=\"15\" y=\"15\"/></graphics>"
                           "</place><toolspecific tool=\"Another tool\" version=\"1\">";
    const QByteArray end = "</toolspecific></net></pnml>";
    // One character more each time, over more than a piece's length, so the root's end falls on
    // every place within a piece. Each padding is parsed three times.
    for (int padding = 0; padding <= 5'000; ++padding) {
        const QByteArray document = net + QByteArray(padding, 'x') + end;
        const auto refused = [&](const QByteArray &after) {
            const TPnmlResult opened = netFromPnml(document + after, WindowReach);
            return std::holds_alternative<TPnmlError>(opened);
        };
        // A comment and white space after the root are allowed by XML, so this must open; the two
        // checks below it must not.
        QVERIFY2(!refused("\n<!-- saved -->\n  "), qPrintable(QStringLiteral("a comment after %1").arg(padding)));
        QVERIFY2(refused("<pnml/>"), qPrintable(QStringLiteral("an element right after %1").arg(padding)));
        QVERIFY2(refused("\n<pnml/>"), qPrintable(QStringLiteral("an element on the next line after %1").arg(padding)));
    }
}

void PnmlTest::whatIsNoNetFileIsRefusedUnread_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << "folder"
                              << "a folder, not a file";
    QTest::newRow("a missing file") << "missing"
                                    << "No such file or directory";
    // This device gives zeros without end, so it has to be refused by its kind before reading
    // starts.
    QTest::newRow("a device") << "/dev/zero"
                              << "not a plain file";
    // Sparse: read and parsed, their zeros would be refused for another reason.
    QTest::newRow("a 50 MB file") << "50 MiB"
                                  << "the file is 50.0 MiB, more than any net takes (at most 4.0 MiB are read)";
    // 4 * 1024 * 1024 + 1 bytes. At this size the message gives bytes, since both sizes would read
    // 4.0 MiB.
    QTest::newRow("a file one byte over the limit")
        << "4 MiB + 1"
        << "the file is 4194305 bytes, more than any net takes (at most 4194304 bytes are read)";
}

void PnmlTest::whatIsNoNetFileIsRefusedUnread()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name that starts with a slash is used as it is; the others are made in the temporary
    // folder. For "missing" nothing is made at all.
    QString path = what.startsWith('/') ? what : dir.filePath("net.pnml");
    if (what == "folder")
        QVERIFY(QDir(dir.path()).mkdir("net.pnml"));
    if (what.contains("MiB")) {
        // Resizing an empty file sets its size without writing data, which keeps the 50 MiB row
        // quick.
        QFile file(path);
        QVERIFY(
            file.open(QIODevice::WriteOnly) && file.resize(what == "50 MiB" ? 50 * 1024 * 1024 : PNML_MAX_BYTES + 1));
    }
    const TPnmlResult opened = readPnmlFile(path, WindowReach);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(error, "it was opened");
    QCOMPARE(error->file, path);
    QVERIFY2(error->reason.contains(reason), qPrintable(error->message()));
}

// As a user whom permissions bind (root reads any file).
void PnmlTest::fileWithoutReadPermissionIsRefused()
{
    // When staged() gives false, this process is not to run the rest of the test, so the function
    // returns at once.
    if (!staged(Stage::AsUser))
        return;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("secret.pnml");
    QVERIFY(writeFile(path, "<pnml/>"));
    QVERIFY(QFile::setPermissions(path, {}));
    // Declared after dir, so it runs before the folder is removed, and also when a check below
    // returns early.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
    const TPnmlResult opened = readPnmlFile(path, WindowReach);
    const auto *error = std::get_if<TPnmlError>(&opened);
    QVERIFY2(error, "it was opened");
    QCOMPARE(error->file, path);
    QVERIFY2(error->reason.contains("Permission denied"), qPrintable(error->message()));
}

// ---- Saves that fail ------------------------------------------------------------------

void PnmlTest::failedSaveLeavesTheOldFileByteForByte_data()
{
    QTest::addColumn<QString>("fault");
    // Tells under which conditions the row must run: as a user bound by permissions, with mounts
    // of its own, or as the test stands.
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<TNet>("net");
    const TNet small = netOf(TextNet{"1>T>o"});
    QTest::newRow("a read-only folder") << "read-only folder" << Stage::AsUser << "Permission denied" << fullNet();
    QTest::newRow("a read-only file") << "read-only file" << Stage::AsUser << "is not writable" << fullNet();
    QTest::newRow("a full disk") << "full disk" << Stage::OnOwnMounts << "No space left on device" << fullNet();
    // A file smaller than Qt's buffer is written out only as it is committed.
    QTest::newRow("a full disk, a small net")
        << "full disk" << Stage::OnOwnMounts << "No space left on device" << small;
    // There is no old file's content to keep here or in the next row, and the test leaves out that
    // comparison for both.
    QTest::newRow("a folder where the file was") << "folder" << Stage::Here << "refers to a directory" << fullNet();
    QTest::newRow("a missing folder") << "missing folder" << Stage::Here << "No such file or directory" << fullNet();
}

// The old file keeps every byte, nothing else is left beside it, and the
// error names the file and says why.
void PnmlTest::failedSaveLeavesTheOldFileByteForByte()
{
    QFETCH(QString, fault);
    QFETCH(Stage, stage);
    QFETCH(QString, reason);
    QFETCH(TNet, net);
    if (!staged(stage))
        return;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = "<pnml><!-- the lesson as it was --></pnml>\n";
    const TFaultyFolder folder(dir.path(), fault, "lesson.pnml", old);
    QVERIFY2(folder.ok(), qPrintable(folder.why()));
    // Taken after the fault is set up and before the save, so a temporary file left behind by the
    // save shows as a difference.
    const QStringList before = folder.entries();

    const std::optional<TPnmlError> error = writePnmlFile(folder.path(), net);
    QVERIFY2(error, "the save succeeded");
    QCOMPARE(error->file, folder.path());
    QVERIFY2(error->reason.contains(reason), qPrintable(error->message()));
    // These two faults have no readable old file at the path, so there is nothing to compare.
    if (fault != "folder" && fault != "missing folder")
        QCOMPARE(contents(folder.path()), old);
    QCOMPARE(folder.entries(), before);
    // Applies to the missing folder alone: the save must not create the folder it was pointed at.
    QVERIFY2(fault != "missing folder" || !QFileInfo::exists(folder.folder() + "/gone"), "the missing folder was made");
}

// A save that succeeds replaces the old file whole, with its permissions.
void PnmlTest::saveReplacesTheOldFileAndKeepsItsPermissions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lesson.pnml");
    // Blanks all through, so any part of the old file that survived the save would show when the
    // content is compared below.
    QVERIFY(writeFile(path, QByteArray(100'000, ' ')));
    // Readable by group and others, so that a new file made with the narrow rights of a temporary
    // one would be noticed.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, shared));
    const std::optional<TPnmlError> error = writePnmlFile(path, fullNet());
    QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
    QCOMPARE(contents(path), pnmlFromNet(fullNet()));
    // The mask leaves out the bits for the current user, which Qt reports besides those of the
    // owner and which shared does not hold.
    QCOMPARE(QFile::permissions(path) & 0x7077, shared); // owner, group and others
    // Hidden files are listed as well, so a leftover temporary file is found whatever its name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lesson.pnml"});
}

QTEST_GUILESS_MAIN(PnmlTest)
#include "tst_pnml.moc"
