/*
 * Builds what a screen reader says for the window's values. Percent texts come from
 * ViewText::percentText with a space put before the sign. Composite phrases are assembled by a
 * join that drops empty parts, so an absent field leaves no doubled separator. Values not measured
 * yet are spoken with the shared notMeasured phrase.
 */
#include "ui/text/spoken_text.h"

#include "engine/level.h"
#include "ui/text/view_text.h"

namespace tarvolo::SpokenText {

namespace {
std::string spaced(std::string percentText)
{
    // "43%" -> "43 %"
    if (!percentText.empty() && percentText.back() == '%')
        percentText.insert(percentText.size() - 1, " ");
    return percentText;
}

std::string join(const std::vector<std::string>& parts, const std::string& glue)
{
    std::string out;
    for (const auto& p : parts) {
        // Empty parts are skipped before any glue is added, so joining {"a", "", "b"} with ", "
        // gives "a, b".
        if (p.empty())
            continue;
        if (!out.empty())
            out += glue;
        out += p;
    }
    return out;
}
} // namespace

std::string percent(double fraction) { return spaced(ViewText::percentText(fraction)); }

std::string percent(const std::optional<double>& fraction) { return fraction ? percent(*fraction) : notMeasured; }

std::string gauge(const std::optional<double>& fraction)
{
    if (!fraction)
        return std::string("CPU load ") + notMeasured;
    // The name speaks only the level, not the number, so it changes only when the level does.
    return "CPU load, " + std::string(name(levelOf(*fraction)));
}

std::string core(const std::string& label)
{
    // Needs at least one character after the prefix, so a lone "P" or "E" reads "Core P" or "Core
    // E".
    if (label.size() > 1 && label[0] == 'P')
        return "Performance core " + label.substr(1);
    if (label.size() > 1 && label[0] == 'E')
        return "Efficiency core " + label.substr(1);
    return "Core " + label;
}

std::string health(const std::optional<int>& score, const std::string& label)
{
    if (!score)
        return std::string("System health ") + notMeasured;
    // With a score but an empty label only "System health" is said; the score itself is not spoken
    // here.
    return label.empty() ? "System health" : "System health, " + label;
}

std::string healthFactors(const std::vector<std::pair<std::string, int>>& factors)
{
    if (factors.empty())
        return "Nothing is costing points";
    std::vector<std::string> parts;
    for (const auto& [name, points] : factors)
        parts.push_back(name + " \u2212" + std::to_string(points));
    return "Costing points: " + join(parts, ", ");
}

std::string chart(const std::string& title, const std::vector<std::pair<std::string, double>>& latest)
{
    if (latest.empty())
        return title + ", no samples yet";
    std::vector<std::string> parts;
    for (const auto& [series, value] : latest)
        parts.push_back(series + " " + percent(value));
    return title + ", latest: " + join(parts, ", ");
}

std::string kinds(const std::vector<std::string>& legend)
{
    return "CPU by kind: " + (legend.empty() ? std::string("nothing busy") : join(legend, ", "));
}

std::string appRow(const std::string& key, const std::string& kind, const std::string& counts, const std::string& busy,
                   bool slowed, const std::string& share)
{
    // A false `slowed` becomes an empty part and drops out, as does any other empty field.
    return join({key, kind, counts, busy, slowed ? "slowed" : "", share}, ", ");
}

std::string score(const std::string& title, long long value, long long full)
{
    return title + " " + std::to_string(value) + " of " + std::to_string(full);
}

// With an empty value only the title is spoken, with no trailing space.
std::string pair(const std::string& title, const std::string& value) { return join({title, value}, " "); }

} // namespace tarvolo::SpokenText
