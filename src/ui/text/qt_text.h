#pragma once
#include <QString>

#include <string_view>

namespace tarvolo {

// A UTF-8 text view as a QString (views need not end in a NUL).
inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace tarvolo
