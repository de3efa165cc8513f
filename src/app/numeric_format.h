#pragma once

namespace tarvolo {

// Every number the program shows or prints has a decimal point and no grouping, whatever the
// user's locale. Qt switches the C library to the user's locale when it starts, and printf,
// std::to_string and strtod follow LC_NUMERIC; this puts that one category back to "C".
// Call it after the application object is made. Dates keep the user's format (QLocale).
void useDecimalPoint();

} // namespace tarvolo
