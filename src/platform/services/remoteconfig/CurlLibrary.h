#pragma once
// libcurl, loaded when the first fetch starts rather than with the program: it brings some thirty
// libraries (TLS, Kerberos, LDAP, SSH…) that cost about 5 MB of memory and load time in every run,
// while most runs fetch nothing. Only the handful of calls a fetch needs are looked up.
#ifndef __EMSCRIPTEN__  // the browser build fetches nothing
#include <curl/curl.h>

#include <string>

namespace Engine::RemoteConfig {

struct CurlLibrary {
    CURL* (*EasyInit)() = nullptr;
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL*) = nullptr;
    void (*EasyCleanup)(CURL*) = nullptr;
    const char* (*EasyStrerror)(CURLcode) = nullptr;

    // Loads the library and sets up its global state, once per process (any thread may ask, the
    // first one loads). Null when it is not installed or lacks a call; `error` then says why.
    static const CurlLibrary* Get(std::string& error);
    // Whether it has been loaded in this process (for tests and memory figures).
    static bool Loaded();
};

}  // namespace Engine::RemoteConfig
#endif
