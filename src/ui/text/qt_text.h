#pragma once
#include <QString>

#include <string_view>

namespace tarvolo {

// A UTF-8 text view as a QString (views need not end in a NUL).
inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A button's caption shown as written: an '&' in a name from outside is a letter, not a shortcut.
inline QString literalCaption(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A window title shown as written: "[*]" in a name from outside is text, not the unsaved-changes mark.
inline QString literalTitle(QString s) { return s.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

} // namespace tarvolo
