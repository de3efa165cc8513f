#include "ui/text/relief_text.h"

#include "diagnosis/wording.h"
#include "processes/platform_profile.h"

#include <algorithm>

namespace tarvolo::ReliefText {

std::string title(const std::vector<double>& total)
{
    bool heavy = !total.empty() && total.back() >= 0.6;
    return std::string(wording(heavy ? Wording::reliefHeavyTitle : Wording::reliefTitle));
}

std::string subtitle(double now)
{
    return "CPU is at " + pct(now) +
           ". Close what you don't need right now. Selected items close when you press the button.";
}

std::string badge(ReliefItem::Kind k)
{
    switch (k) {
    case ReliefItem::Kind::browser: return "Browser";
    case ReliefItem::Kind::idleApp: return "Idle";
    case ReliefItem::Kind::busyApp: return "Busy";
    case ReliefItem::Kind::service: return "Stuck service \u00b7 restart";
    case ReliefItem::Kind::protectedApp: break;
    }
    return "Has your work";
}

NamedColor badgeColor(ReliefItem::Kind k)
{
    switch (k) {
    case ReliefItem::Kind::browser: return NamedColor::blue;
    case ReliefItem::Kind::idleApp: return NamedColor::gray;
    case ReliefItem::Kind::busyApp: return NamedColor::orange;
    case ReliefItem::Kind::service: return NamedColor::red;
    case ReliefItem::Kind::protectedApp: break;
    }
    return NamedColor::purple;
}

bool isDone(std::string_view result) { return result.substr(0, 4) == "Done"; }

std::string_view resultSymbol(std::string_view result)
{
    return isDone(result) ? "checkmark.circle.fill" : "hourglass";
}

int selectedCount(const std::vector<ReliefItem>& items)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const ReliefItem& i) { return i.selected; }));
}

std::string closeLabel(int selected)
{
    return selected > 0 ? "Close " + std::to_string(selected) + " selected" : "Close selected";
}

bool closeEnabled(int selected) { return selected > 0; }

std::string cpuText(double cpu) { return format1("%.0f%% CPU", cpu); }

std::string memText(double memMB) { return format1("%.0f MB", memMB); }

bool showsFrontUnknown(const std::vector<ReliefItem>& items)
{
    return std::any_of(items.begin(), items.end(), [](const ReliefItem& i) { return i.frontUnknown; });
}

bool followsSnapshots(bool touched, bool hasResult) { return !touched && !hasResult; }

bool sameRows(const std::vector<ReliefItem>& a, const std::vector<ReliefItem>& b)
{
    auto same = [](const ReliefItem& x, const ReliefItem& y) {
        return x.id == y.id && x.name == y.name && x.kind == y.kind && cpuText(x.cpu) == cpuText(y.cpu) &&
               memText(x.memMB) == memText(y.memMB) && x.reason == y.reason && x.selected == y.selected && x.frontUnknown == y.frontUnknown &&
               (x.app ? x.app->bundlePath : std::nullopt) == (y.app ? y.app->bundlePath : std::nullopt);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

std::vector<ReliefItem> remaining(const std::vector<ReliefItem>& items)
{
    std::vector<ReliefItem> out;
    for (const ReliefItem& i : items)
        if (!i.selected)
            out.push_back(i);
    return out;
}

} // namespace tarvolo::ReliefText
