#pragma once
// Application units of a test's own: cgroup v2 folders named as systemd names an application's
// scope or service, inside a folder of the test's own in the unified hierarchy, so that a process
// placed there reads in /proc/PID/cgroup as a desktop launcher would have started it. Without
// systemd nothing manages these folders: the test makes them and removes them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvolo::test {

class AppCgroups {
public:
    // Empty with the reason in `why` when there is no unified hierarchy we may write to.
    static std::string writableHierarchy(std::string& why)
    {
        std::ifstream mounts("/proc/self/mountinfo");
        std::string line;
        while (std::getline(mounts, line)) {
            // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS ... - FSTYPE SOURCE SUPER
            std::istringstream in(line);
            std::string id, parent, dev, root, point, options, field;
            in >> id >> parent >> dev >> root >> point >> options;
            while (in >> field && field != "-") {
            }
            std::string type;
            in >> type;
            if (type != "cgroup2")
                continue;
            if (options.rfind("rw", 0) != 0 || ::access(point.c_str(), W_OK) != 0) {
                why = "the cgroup v2 hierarchy at " + point + " is not writable here";
                return {};
            }
            return point;
        }
        why = "no cgroup v2 hierarchy is mounted";
        return {};
    }

    // A folder of the test's own (`name`) holding user@UID.service/app.slice under the hierarchy.
    AppCgroups(const std::string& hierarchy, const std::string& name, unsigned uid)
    {
        top_ = hierarchy + "/" + name;
        std::string dir = top_;
        for (const std::string& part : {std::string("user.slice"), "user-" + std::to_string(uid) + ".slice",
                                         "user@" + std::to_string(uid) + ".service", std::string("app.slice")}) {
            made_.push_back(dir);
            dir += "/" + part;
        }
        made_.push_back(dir);
        for (const auto& d : made_)
            if (::mkdir(d.c_str(), 0755) != 0 && errno != EEXIST)
                error_ = "mkdir " + d + ": " + std::strerror(errno);
        slice_ = dir;
    }
    ~AppCgroups()
    {
        // Only empty folders can go: the test ends its processes first.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            ::rmdir(it->c_str());
    }
    AppCgroups(const AppCgroups&) = delete;
    AppCgroups& operator=(const AppCgroups&) = delete;

    const std::string& error() const { return error_; }

    // Moves the process into the unit `unit` (e.g. "app-org.example.App-1.scope") of app.slice.
    bool place(pid_t pid, const std::string& unit)
    {
        const std::string dir = slice_ + "/" + unit;
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        made_.push_back(dir);
        std::ofstream procs(dir + "/cgroup.procs");
        procs << pid << std::flush;
        return procs.good();
    }

private:
    std::string top_, slice_, error_;
    std::vector<std::string> made_;
};

} // namespace tarvolo::test
