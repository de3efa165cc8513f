#pragma once

namespace tarvolo {

class MainWindow;

// For the end-to-end tests that start the real program: when TARVOLO_TEST_PROBE names an open
// file descriptor (a socket the test holds the other end of), the window answers one line per
// command on it with one line of JSON. "state" describes what the window shows (the monitor's
// groups, the apps card's rows with their icons and buttons, the relief sheet, the confirmation
// dialog) with every control's place on the screen, so the test can click it as a user would;
// "reveal KEY" scrolls an app's row into view and "reveal-more" the apps card's "Show more".
// Nothing is acted on through the probe.
void probeWhenAsked(MainWindow& window);

} // namespace tarvolo
