#pragma once
#include <iosfwd>
#include <streambuf>

namespace tarvolo {

// Standard output of the printed commands. A write that fails (a full disk, a closed file) is
// remembered with its reason, so that the command can say so instead of ending as a success.
class CommandOutput : public std::streambuf {
public:
    explicit CommandOutput(int fd);
    ~CommandOutput() override;
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;

    // Writes what is buffered; the errno of the first write that failed, 0 if none did.
    int finish();

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    int error_ = 0;
    char buf_[8192];
};

// The exit status of a command that printed on `out`: `status`, or 1 when its output could not
// be written, which is said on `err` as "tarvolo: cannot write the NOUN: REASON".
int finishCommand(int status, CommandOutput& out, const char* noun, std::ostream& err);

} // namespace tarvolo
