// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"

#include "analysiswords.h"
#include "netgeometry.h"
#include "pnml.h"
#include "reachability.h"
#include "wholefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <cstring>

namespace {

// The options that make a run a command line run, each with and without its value.
constexpr const char *OPTIONS[]
    = {"--analyse", "--json", "--dot", "--limit", "--help", "-h", "--help-all", "--version", "-v"};

// Files are read as the window reads them: within the lattice positions its
// net area shows (the size of the area is the form's, tform1.ui).
const QSize WINDOW_REACH(reachableColumns(NET_AREA_WIDTH), reachableRows(NET_AREA_HEIGHT));

// Printed after the parser's own help. It describes the values runCommandLine returns, so the two
// must change together.
const char EXIT_STATUS[] = "Exit status:\n"
                           "  0  the net was analysed: every marking was found\n"
                           "  1  the exploration stopped at the limit: answers it could not decide are\n"
                           "     left open (null in JSON)\n"
                           "  2  a file could not be read or written, or the arguments make no sense\n";

// Writes UTF-8 whatever the locale. Flushing at once keeps answers on stdout ahead of a later
// error message on stderr.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Returns the exit status for bad arguments, so a caller can report and leave in one statement.
int refuse(const QString &message)
{
    print(stderr, QStringLiteral("petrinet: %1\nTry petrinet --help.\n").arg(message));
    return 2;
}

} // namespace

// Works on the raw arguments because the choice must be made before an application object exists:
// runCommandLine creates its own, and Qt allows one at a time.
bool wantsCommandLine(int argc, char *argv[])
{
    for (int k = 1; k < argc; ++k) {
        // After a bare "--" the rest are file names, even if they look like options.
        if (std::strcmp(argv[k], "--") == 0)
            return false;
        for (const char *option : OPTIONS) {
            const std::size_t n = std::strlen(option);
            // Equal first n characters mean that index n is at most the terminator, so reading it
            // stays in bounds. "--limit=5" matches through the '=', "--limits" does not, and
            // "--help-all" fails against "--help" but matches its own entry.
            if (std::strncmp(argv[k], option, n) == 0 && (argv[k][n] == '\0' || argv[k][n] == '='))
                return true;
        }
    }
    return false;
}

int runCommandLine(int argc, char *argv[])
{
    // The core application needs no display, so an analysis can run in a plain terminal session.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("petrinet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PETRINET_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Petri net simulator: draws place/transition nets and plays the token game.\n"
                       "\n"
                       "  petrinet [FILE]\n"
                       "      opens the window, with the net of FILE (a PNML file) if one is named;\n"
                       "      a file that cannot be opened says why over the window, which starts\n"
                       "      with an empty net.\n"
                       "  petrinet --analyse [--json] [--dot OUT.dot] [--limit N] FILE\n"
                       "      explores every marking the net of FILE can reach from the counts it\n"
                       "      holds, with no window and no display, and prints the answers: the\n"
                       "      markings and edges, whether the net is bounded and each place's bound,\n"
                       "      safe, the dead markings with a shortest firing sequence to one, the\n"
                       "      transitions that never fire, the live transitions, and whether the\n"
                       "      net is reversible. An unbounded net gets its coverability graph (ω\n"
                       "      for a count that grows without bound), which decides the bounds and\n"
                       "      the transitions that never fire only."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption analyse(QStringLiteral("analyse"),
        QStringLiteral("Explore the net of FILE and print the answers in words, one per line."));
    const QCommandLineOption json(QStringLiteral("json"),
        QStringLiteral("Print the answers as one JSON object instead, under the keys markings, edges, "
                       "complete, bounded, bounds, safe, deadlocks, shortestToDeadlock, deadTransitions, "
                       "liveTransitions and reversible; nodes written \"I,J\" (column, row), null where an "
                       "answer is not decided."));
    const QCommandLineOption dot(QStringLiteral("dot"),
        QStringLiteral("Also write the graph in Graphviz's DOT language to OUT.dot: each marking labelled "
                       "with its counts, each edge with its transition; the start drawn bold, dead markings "
                       "red."),
        QStringLiteral("OUT.dot"));
    // The default is handed over as text, so value(limit) goes through the same conversion and
    // check whether or not the option was given.
    const QCommandLineOption limit(QStringLiteral("limit"),
        QStringLiteral("Stop the exploration at N markings (default %1).").arg(DEFAULT_MARKING_LIMIT),
        QStringLiteral("N"), QString::number(DEFAULT_MARKING_LIMIT));
    parser.addOptions({analyse, json, dot, limit});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A net file (PNML)."));

    // parse, unlike process, neither prints nor exits by itself. That keeps the exit status in
    // this function's hands, and is why help and version are answered by hand below.
    if (!parser.parse(QCoreApplication::arguments()))
        return refuse(parser.errorText());
    // Comes before the checks on --analyse and the file, so help is available without either.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText() + QLatin1Char('\n') + QLatin1String(EXIT_STATUS));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("petrinet %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    // Help and version have been dealt with, so a run without --analyse got here through one of
    // the options that depend on it.
    if (!parser.isSet(analyse))
        return refuse(QStringLiteral("--json, --dot and --limit go with --analyse."));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return refuse(files.isEmpty() ? QStringLiteral("--analyse needs a net file.")
                                      : QStringLiteral("--analyse takes one net file."));
    bool isNumber = false;
    const qulonglong markings = parser.value(limit).toULongLong(&isNumber);
    // Text such as "ten" or "-5" fails the conversion. The range is tested on the 64-bit number,
    // before it is narrowed to 32 bits below, where 4294967297 would turn into 1.
    if (!isNumber || markings < 1 || markings > MAX_MARKING_LIMIT)
        return refuse(QStringLiteral("--limit takes a number of markings from 1 to %1.").arg(MAX_MARKING_LIMIT));

    // The same words as the window's box.
    TPnmlResult read = readPnmlFile(files.first(), WINDOW_REACH);
    // The result holds either an error or a net; the net is taken out only after this test.
    if (const auto *error = std::get_if<TPnmlError>(&read)) {
        print(stderr, QStringLiteral("Cannot open %1.\n").arg(error->message()));
        return 2;
    }
    TExploreOptions options;
    options.markingLimit = quint32(markings);
    const TReachabilityGraph graph = explore(std::get<TNet>(read), options);

    if (parser.isSet(json))
        print(stdout, QString::fromUtf8(QJsonDocument(answersJson(graph)).toJson(QJsonDocument::Indented)));
    else
        print(stdout, answerLines(graph).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Written after the answers are printed, so a failed write still leaves them on stdout, though
    // the status becomes 2.
    if (parser.isSet(dot)) {
        const QString out = parser.value(dot);
        // A returned text is the reason for failure; an empty optional means the file was written.
        if (const std::optional<QString> reason = writeWholeFile(out, graphDot(graph))) {
            print(stderr, QStringLiteral("Cannot write %1: %2.\n").arg(out, *reason));
            return 2;
        }
    }
    // Status 1 still comes with printed answers; it tells a script that some of them may be
    // undecided.
    return graph.answers().complete() ? 0 : 1;
}
