#pragma once
#include <string>

namespace tarvolo {

// A sign that the user's other programs can see while this process shows it: a lock on a small
// file in the user's runtime folder, which the kernel lets go of however the process ends.
// The recorder reads "stress" to stay silent while a stress load of ours runs.
class PresenceMark {
public:
    explicit PresenceMark(std::string name) : name_(std::move(name)) {}
    ~PresenceMark() { release(); }
    PresenceMark(const PresenceMark&) = delete;
    PresenceMark& operator=(const PresenceMark&) = delete;

    // Best effort: a folder that cannot be made or a file that cannot be locked leaves no mark.
    void hold();
    void release();

    // Another process holds the mark `name`.
    static bool held(const std::string& name);
    // $XDG_RUNTIME_DIR/tarvolo, or the state folder where there is no runtime folder.
    static std::string dir();

private:
    std::string name_;
    int fd_ = -1;
};

} // namespace tarvolo
