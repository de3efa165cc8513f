#pragma once

namespace tarvolo {

class MainWindow;

// For the end-to-end tests that start the real program (its test build, src/app/hooked/tarvolo;
// the installed program has an inert stand-in): when TARVOLO_TEST_PROBE names a socket the
// program was started with (the test holds the other end), the window answers one line per
// command on it with one line of JSON. "state" describes what the window shows (the monitor's
// groups, the apps card's rows with their icons and buttons, the relief sheet, the confirmation
// dialog) with every control's place on the screen, so the test can click it as a user would;
// "reveal KEY" scrolls an app's row into view, "reveal-more" the apps card's "Show more" and
// "reveal-reduce" the diagnosis card's button that opens the relief sheet, "reveal-history" the
// History card's strips.
// Nothing is acted on through the probe.
void probeWhenAsked(MainWindow& window);

} // namespace tarvolo
