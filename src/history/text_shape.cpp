/*
 * Builds the shape as the icon, a '|', then the text with each run of digits replaced by one '#':
 * "2.5 cores" gives "# cores" and "1,000" gives "#".
 */
#include "history/text_shape.h"

namespace tarvolo {

std::string textShape(std::string_view icon, std::string_view text)
{
    std::string out(icon);
    out += '|';
    bool inNumber = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        // A '.' or ',' joins a number only between two digits, so "1." ends as "#.".
        const bool point = (c == '.' || c == ',') && inNumber && i + 1 < text.size() && text[i + 1] >= '0' &&
                           text[i + 1] <= '9';
        if (digit || point) {
            if (!inNumber)
                out += '#';
            inNumber = true;
            continue;
        }
        inNumber = false;
        out += c;
    }
    return out;
}

} // namespace tarvolo
