/*
 * Parses an HTTP/1.x request head into a decision and builds the fixed answers, with no socket
 * involved. requestHeadEnd finds where a head ends in the buffered bytes. readMetricsRequest
 * checks the request line and headers, then picks the answer and keep-alive. negotiate picks the
 * format from Accept, and plainAnswer and metricsHead render the response heads. Anything
 * malformed leaves the answer at bad.
 */
#include "recorder/metrics_request.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tarvolo {

namespace {

// Lowers ASCII A..Z only and does not depend on the locale; other bytes, UTF-8 included, pass
// unchanged.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Also drops a trailing CR, so a CRLF line split on LF loses its CR.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Always returns at least one part, empty ones included: "a,,b" gives "a", "", "b", and "" gives a
// single empty part, so callers may index [0] without a check.
std::vector<std::string_view> split(std::string_view s, char by)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(by);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

bool hasToken(std::string_view list, std::string_view token)
{
    for (auto part : split(list, ','))
        if (lower(trim(part)) == token)
            return true;
    return false;
}

std::string_view reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: break;
    }
    return "Error";
}

} // namespace

// Looks for a blank line right after each LF, either LF or CRLF. For "GET / HTTP/1.1\r\n\r\n" the
// LF at 15 is followed by "\r\n" at 16..17, so the head ends at 18.
std::size_t requestHeadEnd(std::string_view buffered)
{
    // Lines may end with CRLF or, leniently, LF alone.
    for (std::size_t at = buffered.find('\n'); at != std::string_view::npos; at = buffered.find('\n', at + 1)) {
        if (at + 1 < buffered.size() && buffered[at + 1] == '\n')
            return at + 2;
        if (at + 2 < buffered.size() && buffered[at + 1] == '\r' && buffered[at + 2] == '\n')
            return at + 3;
    }
    return std::string_view::npos;
}

// Keeps the best q seen for an OpenMetrics range and for a plain-text range. With
// "application/openmetrics-text;q=0.5,text/plain;q=0.5" both are 0.5 and OpenMetrics wins the tie.
// An empty header leaves both at 0 and gives Prometheus.
MetricsFormat negotiate(std::string_view accept)
{
    double om = 0, text = 0;
    for (auto range : split(accept, ',')) {
        auto params = split(range, ';');
        const std::string type = lower(trim(params[0]));
        double q = 1;
        std::string version;
        for (std::size_t i = 1; i < params.size(); ++i) {
            const auto p = trim(params[i]);
            const auto eq = p.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string name = lower(trim(p.substr(0, eq)));
            std::string value(trim(p.substr(eq + 1)));
            if (name == "q") {
                char* end = nullptr;
                q = std::strtod(value.c_str(), &end);
                // A q that does not parse or lies outside 0..1 counts as 0, which rules that range
                // out.
                if (end == value.c_str() || !(q >= 0 && q <= 1))
                    q = 0;
            } else if (name == "version") {
                version = value;
            }
        }
        if (type == "application/openmetrics-text" && (version.empty() || version == "1.0.0" || version == "0.0.1"))
            om = std::max(om, q);
        else if ((type == "text/plain" && (version.empty() || version == "0.0.4")) || type == "text/*" || type == "*/*")
            text = std::max(text, q);
    }
    return om > 0 && om >= text ? MetricsFormat::openMetrics : MetricsFormat::prometheus;
}

MetricsRequest readMetricsRequest(std::string_view head)
{
    MetricsRequest r;
    auto lines = split(head, '\n');
    // A double space yields an extra empty part and fails the count of three.
    const auto requestLine = split(trim(lines[0]), ' ');
    if (requestLine.size() != 3 || requestLine[0].empty() || requestLine[1].empty())
        return r;
    const std::string_view method = requestLine[0], target = requestLine[1], version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return r;
    std::string accept, connection;
    bool body = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = trim(lines[i]);
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line[0] == ' ' || line[0] == '\t')
            return r; // not a header, or a folded one
        const std::string name = lower(line.substr(0, colon));
        // A space before the colon, as in "Accept :", makes the request bad.
        if (name.find_first_of(" \t") != std::string::npos)
            return r;
        const auto value = trim(line.substr(colon + 1));
        // Repeated Accept or Connection headers are joined with commas, as if they had been
        // written as one list.
        if (name == "accept")
            accept += (accept.empty() ? "" : ",") + std::string(value);
        else if (name == "connection")
            connection += (connection.empty() ? "" : ",") + std::string(value);
        else if (name == "transfer-encoding" || (name == "content-length" && value != "0"))
            body = true;
    }
    if (body)
        return r;
    // HTTP/1.1 stays open unless Connection lists close; HTTP/1.0 closes unless Connection lists
    // keep-alive.
    r.keepAlive = version == "HTTP/1.1" ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");
    // The query is ignored, so "/metrics?x=1" is served. The path is checked before the method, so
    // POST /other gets 404, not 405.
    const auto path = target.substr(0, target.find('?'));
    if (path != "/metrics")
        r.answer = MetricsRequest::Answer::notFound;
    else if (method != "GET")
        r.answer = MetricsRequest::Answer::notAllowed;
    else
        r.answer = MetricsRequest::Answer::metrics;
    r.format = negotiate(accept);
    return r;
}

// The body repeats the status words, e.g. "404 Not Found\n", and Content-Length counts those
// bytes.
std::string plainAnswer(int status, bool keepAlive)
{
    const std::string body = std::to_string(status) + " " + std::string(reasonOf(status)) + "\n";
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonOf(status)) + "\r\n";
    if (status == 405)
        out += "Allow: GET\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out + body;
}

std::string metricsHead(MetricsFormat format, std::size_t length, bool keepAlive)
{
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(contentType(format)) +
                      "\r\nContent-Length: " + std::to_string(length) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

} // namespace tarvolo
