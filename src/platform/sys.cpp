/*
 * Reads machine facts under a SystemRoot, each through a fallback chain: the chip from cpuinfo
 * then the device-tree model, the product from DMI then the device tree, core counts from the
 * cluster reader, installed memory from online memory blocks then meminfo. Every reader turns a
 * missing or malformed file into "?" or 0 rather than an error.
 */
#include "platform/sys.h"

#include "platform/clusters.h"
#include "platform/cpuinfo.h"
#include "platform/loadavg.h"
#include "platform/meminfo.h"
#include "platform/text_file.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace tarvolo::Sys {

namespace {

std::optional<std::string> deviceTreeModel(const SystemRoot& root)
{
    return readLine(root.sys("firmware/devicetree/base/model")); // NUL-terminated; trimmed
}

std::optional<std::string> cpuinfoModel(const SystemRoot& root)
{
    // cpuinfo grows with the processor count, so its bound is raised to 4 MiB from the 1 MiB
    // default.
    auto text = readText(root.proc("cpuinfo"), 4 << 20);
    return text ? cpuinfoModelName(*text) : std::nullopt;
}

MemInfo meminfo(const SystemRoot& root)
{
    auto text = readText(root.proc("meminfo"));
    return text ? parseMeminfo(*text) : MemInfo{};
}

} // namespace

std::string chip(const SystemRoot& root)
{
    if (auto m = cpuinfoModel(root))
        return *m;
    return deviceTreeModel(root).value_or("?");
}

std::string model(const SystemRoot& root)
{
    if (auto m = readLine(root.sys("class/dmi/id/product_name")))
        return *m;
    return deviceTreeModel(root).value_or("?");
}

int effCores(const SystemRoot& root)
{
    auto c = readClusters(root);
    // When the processors are not split into clusters both counts are 0, so one kind never reports
    // as all of them.
    return c.split() ? static_cast<int>(c.efficiency.size()) : 0;
}

int perfCores(const SystemRoot& root)
{
    auto c = readClusters(root);
    return c.split() ? static_cast<int>(c.performance.size()) : 0;
}

int activeProcessors(const SystemRoot& root)
{
    return static_cast<int>(onlineProcessors(root).size());
}

double installedMemory(const SystemRoot& root)
{
    std::string dir = root.sys("devices/system/memory/");
    std::uint64_t block = 0;
    if (auto line = readLine(dir + "block_size_bytes")) {
        // block_size_bytes is hexadecimal text, e.g. "8000000" is 128 MiB; anything trailing
        // leaves block at 0, which falls through to meminfo.
        auto [p, ec] = std::from_chars(line->data(), line->data() + line->size(), block, 16);
        if (ec != std::errc() || p != line->data() + line->size())
            block = 0;
    }
    if (block > 0) {
        std::uint64_t online = 0;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Only names with something after "memory", such as "memory32", are blocks; a bare
            // "memory" is skipped.
            if (name.compare(0, 6, "memory") != 0 || name.size() == 6)
                continue;
            if (readLine(it->path().string() + "/online").value_or("") == "1")
                ++online;
        }
        const double installed = static_cast<double>(online) * static_cast<double>(block);
        // With no online block, or a product past kMaxMemoryBytes, the block count is not used and
        // MemTotal answers instead; 16 online blocks of 128 MiB give 2 GiB.
        if (online > 0 && installed <= kMaxMemoryBytes)
            return installed;
    }
    return meminfo(root).total.value_or(0);
}

double usedMemory(const SystemRoot& root)
{
    MemInfo m = meminfo(root);
    return m.total && m.available ? std::max(0.0, *m.total - *m.available) : 0;
}

std::pair<double, double> memory(const SystemRoot& root) { return {usedMemory(root), installedMemory(root)}; }

std::array<double, 3> loadAvg(const SystemRoot& root)
{
    auto line = readLine(root.proc("loadavg"));
    return line ? parseLoadAvg(*line) : std::array<double, 3>{0, 0, 0};
}

double swapUsed(const SystemRoot& root)
{
    MemInfo m = meminfo(root);
    if (!m.swapTotal || !m.swapFree)
        return 0;
    return std::max(0.0, *m.swapTotal - *m.swapFree);
}

} // namespace tarvolo::Sys
