// A 64 MiB download into a file over loopback through UxHTTP::getToFile,
// paired in the same run with a bare libcurl transfer of the same reply
// written to the same file with fwrite. Both ask the same local python3
// server (web/tests' WebTestServer) for the same bytes. Ours also writes a
// temporary file that is flushed to the disk and renamed over the
// destination; the ratio is taken of the wall times.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "PairedRatios.h"
#include "web/UxHTTP.h"
#include "web/tests/WebTestServer.h"

namespace {

constexpr std::int64_t kHttpBenchBytes = 64LL * 1024 * 1024;

// The server and the destination, made once.
struct HttpBenchSetup {
    web::test::WebTestServer server;
    std::filesystem::path file = std::filesystem::temp_directory_path() / "vantrel-http-bench.bin";
    std::string url = server.url("/bytes/" + std::to_string(kHttpBenchBytes));
};

HttpBenchSetup& httpBenchSetup() {
    static HttpBenchSetup setup;
    return setup;
}

bool httpBenchFileComplete(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::file_size(file, ignored) == static_cast<std::uintmax_t>(kHttpBenchBytes);
}

void BM_HttpGetToFile64MiB(benchmark::State& state) {
    HttpBenchSetup& setup = httpBenchSetup();
    if (!setup.server.started()) {
        state.SkipWithError(setup.server.error().c_str());
        return;
    }
    // The host's root is drive C:.
    const std::string destination = "C:" + setup.file.string();
    for (auto _ : state) {
        UxHTTP http;
        http.setURL(setup.url.c_str());
        http.addAcceptType("Accept: */*");
        if (http.getToFile(destination.c_str(), 16384) != 0) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    if (!httpBenchFileComplete(setup.file)) state.SkipWithError("the file is incomplete");
    state.SetBytesProcessed(state.iterations() * kHttpBenchBytes);
}

std::size_t httpBenchWrite(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_CurlToFile64MiB(benchmark::State& state) {
    HttpBenchSetup& setup = httpBenchSetup();
    if (!setup.server.started()) {
        state.SkipWithError(setup.server.error().c_str());
        return;
    }
    for (auto _ : state) {
        std::FILE* file = std::fopen(setup.file.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, setup.url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 16384L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &httpBenchWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        const CURLcode done = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::fclose(file);
        if (done != CURLE_OK) {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    if (!httpBenchFileComplete(setup.file)) state.SkipWithError("the file is incomplete");
    state.SetBytesProcessed(state.iterations() * kHttpBenchBytes);
}

}  // namespace

BENCHMARK(BM_HttpGetToFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlToFile64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCH_WALL_RATIO("HTTP download of 64 MiB into a file", BM_HttpGetToFile64MiB, BM_CurlToFile64MiB);
