/*
 * Answers HTTP requests from a fixed table of paths, so that client code can be tested without a
 * network. The constructor binds and listens before it starts the thread, so the address from
 * Url() accepts connections as soon as the object exists. The thread polls for a connection, reads
 * its request header, looks up the path, then either sends the reply and closes or parks the
 * socket. The destructor raises the stop flag, joins the thread and only then closes the parked
 * and listening sockets. The flag and the request count are atomic because both threads use them.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the remote configuration tests: each path has a fixed
// answer, or no answer at all (the connection stays open and silent). It serves one connection
// at a time on its own thread and stops with the object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

class LocalHttpServer {
public:
    struct Answer {
        int Status = 200;
        std::string Body;
        bool Silent = false;    // never answers
        bool NoLength = false;  // no Content-Length: the body runs to the end of the connection
    };

    explicit LocalHttpServer(std::map<std::string, Answer> routes) : _routes(std::move(routes)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listen, 8);
        // With port 0 the system picks the port at bind, so the number has to be read back before
        // Url() can name it.
        socklen_t length = sizeof address;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        _stop = true;
        // Joined first, because the thread adds to _silent without a lock and still uses _listen.
        _thread.join();
        for (int fd : _silent)
            ::close(fd);
        ::close(_listen);
    }
    // The thread holds this object's address and the destructor closes its sockets, so a copy
    // would close them twice.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int Requests() const { return _requests; }

private:
    void serve() {
        while (!_stop) {
            pollfd ready{_listen, POLLIN, 0};
            // The 50 ms limit lets the loop look at _stop again when no one connects, which bounds
            // how long the destructor waits.
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++_requests;
            answer(fd);
        }
    }
    void answer(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        // For "GET /config HTTP/1.1" the first space is at 3, so the path starts at 4 and runs 7
        // characters to the space at 11. Without a space, find() + 1 wraps to 0 and the whole text
        // is looked up.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = _routes.find(path);
        const Answer a = it != _routes.end() ? it->second : Answer{404, "not here"};
        if (a.Silent) {
            _silent.push_back(fd);  // kept open, never answered
            return;
        }
        const std::string head =
            "HTTP/1.1 " + std::to_string(a.Status) + (a.Status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: application/json\r\n" +
            (a.NoLength ? std::string()
                        : "Content-Length: " + std::to_string(a.Body.size()) + "\r\n") +
            "Connection: close\r\n\r\n";
        const std::string whole = head + a.Body;
        // send() may take only part of a large body, so the rest is offered again. MSG_NOSIGNAL
        // turns a client that hung up early, as over a too large body, into an error return
        // instead of a SIGPIPE that would end the test process.
        for (size_t sent = 0; sent < whole.size();) {
            const ssize_t n = ::send(fd, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        ::close(fd);
    }

    std::map<std::string, Answer> _routes;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::vector<int> _silent;
    std::thread _thread;
};

}  // namespace Testing
