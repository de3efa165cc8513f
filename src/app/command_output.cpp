/*
 * Buffers output in an 8 KiB array and writes it to a raw file descriptor, keeping the errno of
 * the first failed write so that finish can report it. overflow, sync and the destructor all empty
 * the buffer through drain.
 */
#include "app/command_output.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <unistd.h>

namespace tarvolo {

CommandOutput::CommandOutput(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }

CommandOutput::~CommandOutput() { drain(); }

bool CommandOutput::drain()
{
    const char* at = pbase();
    const char* end = pptr();
    // After a failure the rest is dropped: the reason is kept, nothing later can make it whole.
    while (at < end && error_ == 0) {
        // A short write moves on by the bytes written and loops; a return of 0 with bytes still
        // pending is recorded as EIO, because looping on it would never advance.
        const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(end - at));
        if (n > 0)
            at += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            error_ = n < 0 ? errno : EIO;
    }
    setp(buf_, buf_ + sizeof buf_);
    return error_ == 0;
}

CommandOutput::int_type CommandOutput::overflow(int_type ch)
{
    if (!drain())
        return traits_type::eof();
    // drain has just reset the put area to the empty buffer, so the one pending character fits.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int CommandOutput::sync() { return drain() ? 0 : -1; }

int CommandOutput::finish()
{
    drain();
    return error_;
}

int finishCommand(int status, CommandOutput& out, const char* noun, std::ostream& err)
{
    const int error = out.finish();
    if (error == 0)
        return status;
    err << "tarvolo: cannot write the " << noun << ": " << std::strerror(error) << std::endl;
    return 1;
}

} // namespace tarvolo
