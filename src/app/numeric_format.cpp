/*
 * Makes numbers use a decimal point regardless of locale.
 */
#include "app/numeric_format.h"

#include <clocale>

namespace tarvolo {

void useDecimalPoint() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace tarvolo
