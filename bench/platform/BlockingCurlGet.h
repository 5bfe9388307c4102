#pragma once

// The reference of the web figures: one plain blocking libcurl GET per iteration, on one reused
// handle, the body discarded.

#include <cstddef>
#include <string>

#include <curl/curl.h>

#include <benchmark/benchmark.h>

namespace BenchReference {

inline std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

inline void BlockingCurlGets(benchmark::State& state, const std::string& url) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    for (auto _ : state) {
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    curl_easy_cleanup(easy);
}

}  // namespace BenchReference
