// Lays out the lines of help/Hilfe.rtf for the help panel, in place: every \line is put
// anew so that each line fits a panel as wide as the help's own window, in the fonts the
// panel shows the text in. Run it after any change of the help text, then make the PDF.
//
//   helpwrap <Hilfe.rtf>            rewrites the file
//   helpwrap <Hilfe.rtf> --check    only lists the lines that do not fit (exit status 1)
//
// It always lays out on Qt's offscreen platform, so that the result does not depend on the
// desktop it is run on (its style's scroll bars, its font settings).

#include "app/helptext.h"
#include "assets/pictures.h"
#include "helpwrap.h"
#include "platform/rtf/rtfreader.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextEdit>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "helpwrap: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool check = args.size() == 3 && args[2] == QLatin1String("--check");
    if (args.size() != 2 && !check)
        return fail(QStringLiteral("usage: helpwrap <Hilfe.rtf> [--check]"));

    QFile input(args[1]);
    if (!input.open(QIODevice::ReadOnly))
        return fail(args[1] + QStringLiteral(": ") + input.errorString());
    const QByteArray rtf = input.read(quobel::kMaxRtfBytes + 1);
    input.close();

    QTextEdit view;
    quobel::setUpHelpView(view);
    view.resize(quobel::kHelpLineWidth, quobel::kHelpPanelHeight);
    view.show();
    QCoreApplication::processEvents();

    if (check) {
        quobel::RtfOptions options;
        options.decodeJpeg = quobel::decodeJpeg;
        if (quobel::readRtf(rtf, *view.document(), options) != quobel::RtfStatus::Ok)
            return fail(args[1] + QStringLiteral(": no RTF text"));
        const QStringList wide = quobel::help::linesTooWide(view);
        for (const QString& line : wide)
            std::fprintf(stderr, "too wide: %s\n", qPrintable(line));
        return wide.isEmpty() ? 0 : 1;
    }

    const quobel::help::Wrapped wrapped = quobel::help::rewrapHelp(rtf, view);
    if (!wrapped.error.isEmpty())
        return fail(args[1] + QStringLiteral(": ") + wrapped.error);
    if (wrapped.rtf != rtf) {
        QSaveFile output(args[1]);
        if (!output.open(QIODevice::WriteOnly) || output.write(wrapped.rtf) != wrapped.rtf.size() || !output.commit())
            return fail(args[1] + QStringLiteral(": ") + output.errorString());
    }
    for (const QString& line : wrapped.overlong)
        std::fprintf(stderr, "helpwrap: a word is wider than the panel: %s\n", qPrintable(line));
    return wrapped.overlong.isEmpty() ? 0 : 1;
}
