/*
 * Opens libcurl at run time and hands out a table of its functions. The first Get runs load under
 * a once flag, which fills one process-wide record with either the table or the reason it failed.
 * Later callers read that record, while Loaded reads a separate atomic flag and never triggers a
 * load.
 */
#include "platform/services/remoteconfig/CurlLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include "platform/core/LibraryCalls.h"

#include <atomic>
#include <mutex>

namespace Engine::RemoteConfig {

namespace {

std::atomic<bool> g_loaded{false};

struct Loading {
    CurlLibrary Api;
    bool Ok = false;
    std::string Error;
};

Loading load() {
    Loading result;
    // The soname every Linux libcurl since 7.16 carries; Debian's GnuTLS build is the fallback.
    void* library = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
        // RTLD_NOW resolves libcurl's own symbols here, so a broken install fails at load and not
        // in the middle of a fetch.
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
    }
    if (!library) {
        const char* why = dlerror();
        result.Error = std::string("libcurl cannot be loaded: ") + (why ? why : "not found");
        return result;
    }
    using GlobalInit = CURLcode (*)(long);
    GlobalInit globalInit = nullptr;
    std::string missing;
    CurlLibrary& api = result.Api;
    LookUpLibraryCall(library, "curl_global_init", globalInit, missing);
    LookUpLibraryCall(library, "curl_easy_init", api.EasyInit, missing);
    LookUpLibraryCall(library, "curl_easy_setopt", api.EasySetopt, missing);
    LookUpLibraryCall(library, "curl_easy_perform", api.EasyPerform, missing);
    LookUpLibraryCall(library, "curl_easy_cleanup", api.EasyCleanup, missing);
    LookUpLibraryCall(library, "curl_easy_strerror", api.EasyStrerror, missing);
    if (!missing.empty()) {
        result.Error = "libcurl lacks " + missing;
        return result;
    }
    // It stays loaded for the rest of the run: a fetch may be asked for again.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        result.Error = "libcurl could not set itself up";
        return result;
    }
    result.Ok = true;
    // Set only after the global setup succeeded, so a library that opened but lacks a call does
    // not count as loaded.
    g_loaded = true;
    return result;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static std::once_flag once;
    static Loading loading;
    // A failure is kept too: later calls get the same error without another attempt.
    std::call_once(once, [] { loading = load(); });
    if (!loading.Ok) {
        error = loading.Error;
        return nullptr;
    }
    return &loading.Api;
}

bool CurlLibrary::Loaded() {
    return g_loaded;
}

}  // namespace Engine::RemoteConfig
#endif
