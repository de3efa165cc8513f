/*
 * Supplies the relief sheet's wording and the small decisions behind its widgets. Result strings
 * are classified by their opening words into progress, fall or no fall, and that class picks the
 * icon. The item list feeds the tick count, the close button, the notices and the footer. sameRows
 * compares two lists by what their rows display. remaining keeps the unticked items after closing.
 */
#include "ui/text/relief_text.h"

#include "diagnosis/wording.h"
#include "processes/kind.h"
#include "processes/platform_profile.h"

#include <algorithm>

namespace tarvolo::ReliefText {

std::string title(const std::vector<double>& total)
{
    // Compares the newest sample with 0.6; an empty history gives the plain title.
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
    // protectedApp, and any value outside the listed cases, leaves the switch and reaches the
    // return after it.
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

Outcome outcome(std::string_view result)
{
    // Classifies by prefix only, checking "Done" first and then "CPU is still at". Any other text,
    // the empty one included, counts as progress.
    if (result.starts_with("Done"))
        return Outcome::fell;
    return result.starts_with("CPU is still at") ? Outcome::notFell : Outcome::progress;
}

bool isDone(std::string_view result) { return outcome(result) == Outcome::fell; }

std::string_view resultSymbol(std::string_view result)
{
    switch (outcome(result)) {
    case Outcome::fell: return "checkmark.circle.fill";
    case Outcome::notFell: return "gauge.with.needle";
    case Outcome::progress: break;
    }
    return "hourglass";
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

// Rounds to whole units: 12.6 gives "13% CPU".
std::string cpuText(double cpu) { return format1("%.0f%% CPU", cpu); }

std::string memText(double memMB) { return format1("%.0f MB", memMB); }

bool showsFrontUnknown(const std::vector<ReliefItem>& items)
{
    return std::any_of(items.begin(), items.end(), [](const ReliefItem& i) { return i.frontUnknown; });
}

std::string_view footerFor(const std::vector<ReliefItem>& items)
{
    // A single windowless item anywhere in the list switches the whole footer to the variant that
    // mentions stopping.
    const bool stopped = std::any_of(items.begin(), items.end(), [](const ReliefItem& i) { return i.windowless; });
    return stopped ? footerWindowless : footer;
}

std::string busyButNothingToClose(const std::vector<AppGroup>& groups)
{
    constexpr double kBusy = 10; // percent of a core, as for a busy app
    constexpr std::size_t kNamed = 3;
    std::vector<const AppGroup*> busy;
    // Only groups at or above 10 percent of a core are kept. stable_sort then orders them by
    // falling CPU and keeps equal-CPU groups in their given order, and only the top three survive.
    for (const AppGroup& g : groups)
        if (g.cpu >= kBusy)
            busy.push_back(&g);
    if (busy.empty())
        return {};
    std::stable_sort(busy.begin(), busy.end(), [](const AppGroup* a, const AppGroup* b) { return a->cpu > b->cpu; });
    if (busy.size() > kNamed)
        busy.resize(kNamed);
    std::string names;
    for (std::size_t i = 0; i < busy.size(); ++i) {
        // Produces "a", "a and b" or "a, b and c": the separator before the last name is " and ".
        if (i > 0)
            names += i + 1 == busy.size() ? " and " : ", ";
        // Each name carries the label of its group's kind, read through info().
        names += busy[i]->key + " (" + std::string(label(busy[i]->info().kind)) + ")";
    }
    // Singular or plural wording depends on whether exactly one group is named.
    const bool one = busy.size() == 1;
    return "Nothing here to close, but the CPU is busy with " + names + ". " +
           (one ? "It isn't an open app this list closes: the apps list shows what it is doing and how to calm it."
                : "None of them is an open app this list closes: the apps list shows what each is doing and how "
                  "to calm it.");
}

// New snapshots keep replacing the list only while no tick has changed and no result is shown.
bool followsSnapshots(bool touched, bool hasResult) { return !touched && !hasResult; }

bool sameRows(const std::vector<ReliefItem>& a, const std::vector<ReliefItem>& b)
{
    auto same = [](const ReliefItem& x, const ReliefItem& y) {
        // Compares CPU and memory by their formatted text, so 12.4 and 12.2 percent count as the
        // same row. The bundle path counts as absent when an item has no app.
        return x.id == y.id && x.name == y.name && x.kind == y.kind && cpuText(x.cpu) == cpuText(y.cpu) &&
               memText(x.memMB) == memText(y.memMB) && x.reason == y.reason && x.selected == y.selected && x.frontUnknown == y.frontUnknown &&
               x.windowless == y.windowless &&
               (x.app ? x.app->bundlePath : std::nullopt) == (y.app ? y.app->bundlePath : std::nullopt);
    };
    // The four-iterator form of std::equal returns false for lists of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

std::vector<ReliefItem> remaining(const std::vector<ReliefItem>& items)
{
    std::vector<ReliefItem> out;
    // Keeps the unticked items in their original order.
    for (const ReliefItem& i : items)
        if (!i.selected)
            out.push_back(i);
    return out;
}

} // namespace tarvolo::ReliefText
