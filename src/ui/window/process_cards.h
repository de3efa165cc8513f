#pragma once

namespace tarvolo {

class AppsCard;
class DiagnosisCard;
class MainWindow;

// Puts the diagnosis card and the apps card into their places in the window and connects them to
// its confirmation dialog, its scrolling and its launch task ("expand the busiest").
struct ProcessCards {
    DiagnosisCard* diagnosis = nullptr;
    AppsCard* apps = nullptr;

    static ProcessCards install(MainWindow& window, int activeCores);
};

} // namespace tarvolo
