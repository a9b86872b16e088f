#pragma once
// Texts of the widget-free core, which are UTF-8, as Qt strings.

#include <QString>

#include <string_view>

namespace quobel {

inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace quobel
