#include "lernhilfe/pdfexport.h"

#include "components/qtext.h"
#include "exercise/levels.h"
#include "lernhilfe/practicestore.h"
#include "money/denominations.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QPainter>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

namespace quobel {

namespace {

// Dots per inch of both PDFs. Lengths in millimetres become pixels by the factor 300 / 25.4, about
// 11.8.
constexpr int kResolution = 300;
constexpr double kMarginMm = 18;

// Escaped, and kept together where a line break would tear an amount or a piece apart
// ("975,60 €", "1 × 50 Cent"); the " + " between pieces may still break.
QString text(const std::string& utf8)
{
    // "1 × 50 Cent" ends up without an ordinary space: " Cent" is joined first, then both spaces
    // around the "×". Escaping comes last and leaves these characters alone.
    const QChar noBreak(0x00A0);
    return toQString(utf8)
        .replace(QStringLiteral(" €"), noBreak + QStringLiteral("€"))
        .replace(QStringLiteral(" Cent"), noBreak + QStringLiteral("Cent"))
        .replace(QStringLiteral(" × "), noBreak + QStringLiteral("×") + noBreak)
        .toHtmlEscaped();
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// One level with its caption ("Level 2 – …"), several by their numbers ("Level 2 und 3").
QString levelsHeading(const std::vector<int>& levels)
{
    if (levels.size() == 1 && levels.front() <= static_cast<int>(kLevels.size()))
        return QStringLiteral("Level %1 – %2")
            .arg(levels.front())
            .arg(toQString(kLevels[static_cast<std::size_t>(levels.front() - 1)].caption));
    return toQString(levelsText(levels));
}

// Underscores for the name (about 9 cm in normal print) and the date to be written in.
constexpr int kNameLine = 40;
constexpr int kDateLine = 16;

// Only the opening tag; whoever appends it also has to append the closing one after the last row.
const QString kTable = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" width=\"100%\">");

// The headings of a table, repeated at the top of every page the table runs on.
QString headingRow(const QStringList& headings)
{
    QString row = QStringLiteral("<thead><tr>");
    // Headings are escaped but do not go through text(), so they may wrap at their spaces in
    // narrow columns.
    for (const QString& h : headings)
        row += QStringLiteral("<th align=\"left\">") + h.toHtmlEscaped() + QStringLiteral("</th>");
    return row + QStringLiteral("</tr></thead>");
}

} // namespace

QString learnerText(const QString& learner)
{
    return learner.isEmpty() ? withoutNameText() : learner;
}

QString recordHtml(const std::vector<DatedCheck>& checks, const QDateTime& savedAt, const QString& learner)
{
    int right = 0;
    int tooMuch = 0;
    int tooLittle = 0;
    for (const DatedCheck& c : checks) {
        right += c.record.verdict == Verdict::Right;
        tooMuch += c.record.verdict == Verdict::TooMuch;
        tooLittle += c.record.verdict == Verdict::TooLittle;
    }
    // A record of one day has its date in the heading; over several days each row needs one.
    const bool severalDays = std::any_of(checks.begin(), checks.end(),
                                         [&](const DatedCheck& c) { return c.day != checks.front().day; });

    QString html = QStringLiteral("<h2>Protokoll der Lernhilfe: %1</h2>").arg(learnerText(learner).toHtmlEscaped());
    html += QStringLiteral("<p>Quobel – Wechselgeld Rückgabe üben<br/>Datum: %1, gespeichert um %2 Uhr</p>")
                .arg(dateText(savedAt.date()), savedAt.time().toString(QStringLiteral("HH:mm")));
    if (checks.empty())
        return html + QStringLiteral("<p>Noch keine Prüfung.</p>");
    html += QStringLiteral("<p>%1 %2: %3 richtig, %4 zu viel, %5 zu wenig.</p>")
                .arg(checks.size())
                .arg(checks.size() == 1 ? QStringLiteral("Prüfung") : QStringLiteral("Prüfungen"))
                .arg(right)
                .arg(tooMuch)
                .arg(tooLittle);

    QStringList headings{QStringLiteral("Nr.")};
    for (const std::string& h : recordHeadings())
        headings << toQString(h);
    html += kTable + headingRow(headings);
    const QLocale german(QLocale::German, QLocale::Germany);
    int number = 0;
    std::optional<int> day;
    for (const DatedCheck& c : checks) {
        if (severalDays && c.day != day) {
            day = c.day;
            html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>")
                        .arg(headings.size())
                        .arg(german.toString(QDate::fromJulianDay(c.day), QStringLiteral("dddd, dd.MM.yyyy")));
        }
        html += QStringLiteral("<tr><td>%1</td>").arg(++number);
        for (const std::string& cell : recordRow(c.record))
            html += QStringLiteral("<td>") + text(cell) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString recordHtml(const std::vector<CheckRecord>& records, const QDateTime& savedAt, const QString& learner)
{
    std::vector<DatedCheck> checks;
    for (const CheckRecord& r : records)
        checks.push_back({static_cast<int>(savedAt.date().toJulianDay()), r});
    return recordHtml(checks, savedAt, learner);
}

QString worksheetHtml(const std::vector<WorksheetExercise>& exercises, bool largePrint, const QString& source)
{
    const QString levels = levelsHeading(levelsOf(exercises));
    // The date is left for the lesson the sheet is used in, with room to write it; the
    // name line takes a long name in a child's hand.
    QString html = QStringLiteral("<h2>Arbeitsblatt: Wechselgeld</h2>");
    html += QStringLiteral("<p>%1%2</p><p>Name: %3&nbsp;&nbsp;&nbsp;Datum: %4</p>")
                .arg(levels.toHtmlEscaped(), source.isEmpty() ? QString() : QStringLiteral(" · ") + source.toHtmlEscaped(),
                     QString(kNameLine, QLatin1Char('_')), QString(kDateLine, QLatin1Char('_')));
    html += QStringLiteral("<p>Der Kunde muss zahlen und gibt dir Geld. Wie viel Rückgeld bekommt er? "
                           "Schreibe das Rückgeld auf und die Münzen und Scheine, die du ihm gibst. "
                           "Nimm möglichst wenige Stücke.</p>");
    html += kTable
            + headingRow({QStringLiteral("Nr."), QStringLiteral("Kunde muss zahlen"), QStringLiteral("Kunde gibt"),
                          QStringLiteral("Rückgeld"), QStringLiteral("Münzen und Scheine")});
    // The empty cells get the height of lines of handwriting: two in normal print, three in
    // large print, so that a row is at least 15 mm high there.
    const QString writingCell = largePrint ? QStringLiteral("&nbsp;<br/>&nbsp;<br/>&nbsp;") : QStringLiteral("&nbsp;<br/>&nbsp;");
    int number = 0;
    for (const WorksheetExercise& w : exercises) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td width=\"18%\">%4</td>"
                               "<td width=\"40%\">&nbsp;</td></tr>")
                    .arg(++number)
                    .arg(text(centsText(w.due)), text(centsText(w.given)), writingCell);
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h2 style=\"page-break-before: always\">Lösungen</h2>");
    html += QStringLiteral("<p>%1</p>").arg(levels.toHtmlEscaped());
    html += kTable
            + headingRow({QStringLiteral("Nr."), QStringLiteral("Kunde muss zahlen"), QStringLiteral("Kunde gibt"),
                          QStringLiteral("Rückgeld"), QStringLiteral("Wenigste Stücke"), QStringLiteral("Hochzählen")});
    number = 0;
    for (const WorksheetExercise& w : exercises) {
        const std::string pieces = w.change == 0 ? "kein Rückgeld" : piecesText(w.pieces, CountStyle::Always);
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
                    .arg(++number)
                    .arg(text(centsText(w.due)), text(centsText(w.given)), text(centsText(w.change)), text(pieces),
                         text(countingUpText(w.due, w.given)));
    }
    return html + QStringLiteral("</table>");
}

// Lays the whole document out as one tall column cut into strips of one page body each, then
// paints strip after strip. The title goes into the PDF's properties, while the header is drawn as
// plain text and needs no escaping.
QByteArray pdfOfHtml(const QString& html, const QString& title, const QString& header, double pointSize)
{
    // The array lives outside the inner block because the PDF is complete only once painter and
    // writer are gone. Returning from inside the block would hand over an unfinished file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quobel Lernhilfe"));
        // Resolution and page layout have to be set before width() and height() are read below,
        // since both depend on them.
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        // The text is laid out for the writer itself, in its pixels, between a header line
        // and a footer line that every page gets: the header names the document (and the
        // learner), the footer counts the pages.
        const double mm = kResolution / 25.4;
        // Header and footer take 10 mm each. Of the 297 mm of A4, 261 are left between the margins
        // and 241 for the body.
        const double band = 10 * mm;
        const QRectF area(0, 0, writer.width(), writer.height());
        const QRectF body(0, band, area.width(), area.height() - 2 * band);
        QTextDocument document;
        // Makes the layout measure its fonts at the writer's resolution. Measured for the screen,
        // the text would come out far too small on a 300 dpi page.
        document.documentLayout()->setPaintDevice(&writer);
        QFont font = document.defaultFont();
        font.setPointSizeF(pointSize);
        document.setDefaultFont(font);
        document.setHtml(html);
        // The page size is what splits the document into pages, so it has to be known before
        // pageCount(). The total is needed before the first footer is drawn.
        document.setPageSize(body.size());
        const int pages = document.pageCount();

        QPainter painter(&writer);
        QFont small = font;
        // Four fifths of the text size but at least 9 points: 14 gives 11.2, while 10 would give 8
        // and is raised to 9.
        small.setPointSizeF(std::max(9.0, pointSize * 0.8));
        for (int page = 0; page < pages; ++page) {
            // The writer starts out on its first page. A new one is begun only between pages, so
            // no blank page follows the last.
            if (page > 0)
                writer.newPage();
            painter.setFont(small);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, area.width(), band * 0.8), Qt::AlignLeft | Qt::AlignBottom, header);
            painter.drawLine(QPointF(0, band * 0.9), QPointF(area.width(), band * 0.9));
            painter.drawText(QRectF(0, area.height() - band * 0.8, area.width(), band * 0.8), Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages));
            // Shift and clip are meant for the document alone. Without the restore below, the next
            // header and footer would be moved and cut off.
            painter.save();
            // Moves strip number `page` up to the top of the body. For the second page that is one
            // body height up and one band down. The clip is set afterwards and so counts in
            // document coordinates; it keeps neighbouring strips out of header and footer.
            painter.translate(0, body.top() - page * body.height());
            const QRectF clip(0, page * body.height(), body.width(), body.height());
            painter.setClipRect(clip);
            // The context starts with the application's palette, whose text may be light under a
            // dark theme; black keeps it readable on paper.
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    return bytes;
}

namespace {

// Real sizes in millimetres: coins across, notes wide and high (the second euro series, the
// 500 of the first).
struct PlayPiece {
    // Index into the denomination table, from which the label and the coin or note flag are taken;
    // the colour is worked out from it too.
    std::size_t row;
    double width;
    double height;
};
// The rows have to stay in step with the denomination table. Nothing checks widths while drawing:
// the widest note has 160 mm and the page 190 mm between its margins.
constexpr std::array<PlayPiece, 15> kPlayPieces{{
    {0, 16.25, 16.25}, {1, 18.75, 18.75}, {2, 21.25, 21.25}, {3, 19.75, 19.75}, {4, 22.25, 22.25},
    {5, 24.25, 24.25}, {6, 23.25, 23.25}, {7, 25.75, 25.75}, {8, 120, 62}, {9, 127, 67}, {10, 133, 72},
    {11, 140, 77}, {12, 147, 77}, {13, 153, 77}, {14, 160, 82},
}};
// Five of the widest coin take 5 × 25.75 + 4 × 6 = 152.75 mm, which fits the width of the page.
constexpr int kCoinsOfAKind = 5;

} // namespace

namespace {

// The colours of the trainer's own pictures of the pieces (their generator, tools/picturegen):
// a light and a full tone of each metal and of each note, and the ink of their lettering.
struct Tones {
    QColor light, base, ink;
};
const Tones kCopper{{246, 184, 138}, {200, 116, 64}, {88, 36, 14}};
const Tones kGold{{252, 232, 150}, {222, 182, 70}, {98, 66, 10}};
const Tones kSilver{{238, 240, 244}, {190, 193, 199}, {50, 52, 60}};

Tones noteTones(std::size_t row)
{
    switch (row) {
    case 8:
        return {{220, 222, 224}, {146, 150, 154}, {66, 70, 76}};
    case 9:
        return {{250, 208, 206}, {204, 70, 76}, {118, 24, 32}};
    case 10:
        return {{206, 222, 248}, {68, 112, 196}, {24, 48, 112}};
    case 11:
        return {{254, 222, 180}, {236, 138, 54}, {146, 66, 10}};
    case 12:
        return {{204, 238, 210}, {60, 156, 94}, {18, 88, 44}};
    case 13:
        return {{246, 232, 186}, {202, 160, 64}, {118, 82, 16}};
    default:
        return {{228, 206, 238}, {140, 84, 164}, {72, 32, 96}};
    }
}

QColor between(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The coins of one metal a step apart in shade, so that every kind has a colour of its own
// on the sheet (and a child still tells them by size and value, as with the real ones).
struct CoinLook {
    const Tones* metal;
    double shade;  // from the light tone (0) to the full one (1)
    const Tones* centre = nullptr;
    double centreShade = 0;
};
const std::array<CoinLook, 8> kCoinLooks{{
    {&kCopper, 0.2}, {&kCopper, 0.4}, {&kCopper, 0.6},
    {&kGold, 0.2}, {&kGold, 0.4}, {&kGold, 0.6},
    {&kGold, 0.8, &kSilver, 0.3},  // 1 €: a silver centre in a gold ring
    {&kSilver, 0.6, &kGold, 0.0},  // 2 €: a gold centre in a silver ring
}};

QColor inkColour(std::size_t row)
{
    return row < kCoinLooks.size() ? kCoinLooks[row].metal->ink : noteTones(row).ink;
}

} // namespace

QColor playMoneyColour(std::size_t row)
{
    if (row < kCoinLooks.size())
        return between(kCoinLooks[row].metal->light, kCoinLooks[row].metal->base, kCoinLooks[row].shade);
    // The notes in their light tone, which prints pale enough to write on.
    return noteTones(row).light;
}

QColor playMoneyCentreColour(std::size_t row)
{
    if (row >= kCoinLooks.size() || !kCoinLooks[row].centre)
        return {};
    return between(kCoinLooks[row].centre->light, kCoinLooks[row].centre->base, kCoinLooks[row].centreShade);
}

QByteArray playMoneyPdf()
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Quobel – Spielgeld"));
        writer.setCreator(QStringLiteral("Quobel Lernhilfe"));
        writer.setResolution(kResolution);
        constexpr double kMargin = 10;
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter));
        const double mm = kResolution / 25.4;
        const double pageHeight = writer.height() / mm;
        constexpr double kGap = 6;
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        const auto heading = [&](const QString& what) {
            font.setPointSizeF(12);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, writer.width(), 8 * mm), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Spielgeld zum Ausschneiden – %1 – in echter Größe, nicht zum Bezahlen").arg(what));
            return 12.0;
        };

        // The coins, five of each kind in a row.
        double y = heading(QStringLiteral("Münzen"));
        for (const PlayPiece& p : kPlayPieces) {
            if (Geldstuecke[p.row].Schein)
                continue;
            for (int i = 0; i < kCoinsOfAKind; ++i) {
                const QRectF at((i * (p.width + kGap)) * mm, y * mm, p.width * mm, p.height * mm);
                painter.setPen(Qt::NoPen);
                painter.setBrush(playMoneyColour(p.row));
                painter.drawEllipse(at);
                if (const QColor centre = playMoneyCentreColour(p.row); centre.isValid()) {
                    // The centre takes 70 % of the diameter, as on the trainer's pictures.
                    const double inset = at.width() * 0.15;
                    painter.setBrush(centre);
                    painter.drawEllipse(at.adjusted(inset, inset, -inset, -inset));
                }
                font.setPointSizeF(9);
                font.setBold(true);
                painter.setFont(font);
                painter.setPen(inkColour(p.row));
                painter.drawText(at, Qt::AlignCenter, toQString(denominationText(p.row)));
            }
            y += p.height + kGap;
        }

        // The notes, one of each kind, on as many pages as they need.
        writer.newPage();
        y = heading(QStringLiteral("Scheine"));
        for (const PlayPiece& p : kPlayPieces) {
            if (!Geldstuecke[p.row].Schein)
                continue;
            if (y + p.height > pageHeight) {
                writer.newPage();
                y = heading(QStringLiteral("Scheine"));
            }
            const QRectF at(0, y * mm, p.width * mm, p.height * mm);
            painter.setPen(Qt::NoPen);
            painter.setBrush(playMoneyColour(p.row));
            painter.drawRect(at);
            // A frame in the note's full tone, inside its edge so that the size stays true.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(noteTones(p.row).base, 0.8 * mm));
            painter.drawRect(at.adjusted(3 * mm, 3 * mm, -3 * mm, -3 * mm));
            painter.setPen(inkColour(p.row));
            font.setPointSizeF(28);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(at.adjusted(6 * mm, 4 * mm, -6 * mm, -4 * mm), Qt::AlignLeft | Qt::AlignTop,
                             toQString(denominationText(p.row)));
            font.setPointSizeF(22);
            painter.setFont(font);
            painter.drawText(at, Qt::AlignCenter, QStringLiteral("SPECIMEN"));
            font.setPointSizeF(9);
            font.setBold(false);
            painter.setFont(font);
            painter.drawText(at.adjusted(6 * mm, 4 * mm, -6 * mm, -4 * mm), Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Spielgeld"));
            y += p.height + kGap;
        }
    }
    return bytes;
}

// Returns nothing on success, otherwise a finished message to show.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // These two cases are tested first because they can be explained better than by the system's
    // own message.
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("„%1“ ist ein Ordner. Bitte gib einen Dateinamen an.").arg(QDir::toNativeSeparators(path));
    if (!info.absoluteDir().exists())
        return QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(QDir::toNativeSeparators(info.absolutePath()));

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The chain
    // gets there only if every byte was taken, so a short write leaves the old file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    // Read before cancelWriting(), which can set an error text of its own and hide the real
    // reason.
    const QString reason = file.errorString();
    file.cancelWriting();
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden. Vielleicht darfst du in diesem Ordner "
                          "nicht schreiben, oder der Datenträger ist voll. (Meldung des Systems: %2)")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace quobel
