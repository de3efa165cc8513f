#pragma once

class QObject;

namespace tarvolo {

// SIGTERM (a session's logout), SIGINT and SIGHUP end the window as a close would: through the
// event loop, so that what is stored on close (the window's size) is stored. A second signal
// ends the program at once, as if none was caught.
//
// catchQuitSignals() goes first, before the launch can take any time; the signals that arrive
// meanwhile wait until quitOnSignals() hands them to the event loop.
void catchQuitSignals();
void quitOnSignals(QObject* context);

} // namespace tarvolo
