#pragma once
// Reads RTF, as word processors write it for a help text, into a QTextDocument: text in
// code page 1252 or Unicode, fonts, colours, character and paragraph formatting, tabs,
// the visible text of bullets and numbered lists, hyperlink fields and PNG or JPEG pictures.
// The input is untrusted: groups are kept on a bounded heap stack, numbers, tables and
// pictures are bounded, and a truncated or unbalanced file still gives what it holds.

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

class QTextDocument;

namespace quobel {

enum class RtfStatus {
    Ok,
    NotRtf,    // does not begin with {\rtf (after blanks)
    TooLarge,  // more than kMaxRtfBytes
};

struct RtfOptions {
    // Decodes a JPEG picture; without it JPEG pictures are left out.
    std::function<QImage(const QByteArray&)> decodeJpeg;
};

// Files larger than this are refused before anything is read from them.
inline constexpr qsizetype kMaxRtfBytes = 32 * 1024 * 1024;

// Replaces the document's whole content with the RTF text. Input of nothing but blanks gives
// an empty document. When the input is refused (NotRtf, TooLarge) the document is unchanged.
RtfStatus readRtf(QByteArrayView data, QTextDocument& document, const RtfOptions& options = {});

} // namespace quobel
