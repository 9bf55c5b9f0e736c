// Signing 10,000 requests of the social client: the OAuth parameter set of
// a stored timestamp and nonce, two parameters of the request, the joined
// query, the base string, HMAC-SHA1, base64 and the signed URL. Paired in
// the same run with libcrypto's HMAC-SHA1 alone over the same 10,000 base
// strings, made once beforehand.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "PairedRatios.h"
#include "foundation/FCString.h"
#include "web/UxSocialClient.h"

namespace {

// Sizes the stored nonces and base strings and both timed loops, so the two benchmarks handle the
// same number of requests per iteration.
constexpr int kSigningBenchRequests = 10000;
constexpr char kSigningBenchUrl[] = "https://api.example/1.1/statuses/home_timeline.json";

// Inputs shared by both benchmarks; once built they are only read, through a const reference.
struct SigningBenchSetup {
    std::vector<std::string> nonces;
    std::vector<std::string> baseStrings;
    std::string key;

    SigningBenchSetup() {
        UxSocialClient client;
        client.setConsumerKey("dpf43f3p2l4k3l03", "kd24iq12o263ja94");
        client.setAccessToken("nnpp935s01sl7vtp", "pfsferu6ol9j7j98");
        // Read after both credentials are set, because an OAuth HMAC-SHA1 key joins the consumer
        // secret and the token secret.
        key = client.getSigningKey().getText();
        for (int i = 0; i < kSigningBenchRequests; ++i) {
            FCString nonce;
            UxSocialClient::makeNonce(nonce);
            // Must come before signingBenchQuery, which looks up nonces[i] for this same i.
            nonces.emplace_back(nonce.getText());
            FCString query, base;
            signingBenchQuery(client, i, query);
            UxSocialClient::makeBaseString(base, UxSocialClient::kMethodGet, kSigningBenchUrl, query);
            baseStrings.emplace_back(base.getText());
        }
    }

    // Needs nonces[i] to exist already. The timestamp is derived from i, so request 0 is stamped
    // 1700000000 and request 9999 is stamped 1700009999; with the stored nonce, a given i gets the
    // same stamp in the setup and in the timed loop. The method is const, but it changes the
    // client passed in.
    void signingBenchQuery(UxSocialClient& client, int i, FCString& query) const {
        client.setOAuthStamp(1700000000u + static_cast<pf::DWORD>(i), nonces[static_cast<std::size_t>(i)].c_str());
        client.prepareOAuthParameters(UxSocialClient::kOAuthAdd | UxSocialClient::kOAuthReuse);
        client.addParameter("count", 200u, 0);
        client.addParameter("since_id", "1234567890123456789", 0);
        client.joinParameters(query, "&");
    }
};

const SigningBenchSetup& signingBenchSetup() {
    // Built on the first call and kept for the whole run; both benchmarks call this before their
    // timed loop, so the building is not measured.
    static const SigningBenchSetup setup;
    return setup;
}

void BM_SocialSign10000(benchmark::State& state) {
    const SigningBenchSetup& setup = signingBenchSetup();
    UxSocialClient client;
    // The same credentials as in the setup, so both sides sign with the same key.
    client.setConsumerKey("dpf43f3p2l4k3l03", "kd24iq12o263ja94");
    client.setAccessToken("nnpp935s01sl7vtp", "pfsferu6ol9j7j98");
    for (auto _ : state) {
        for (int i = 0; i < kSigningBenchRequests; ++i) {
            FCString query, url;
            setup.signingBenchQuery(client, i, query);
            client.signedUrl(url, UxSocialClient::kMethodGet, kSigningBenchUrl, query);
            benchmark::DoNotOptimize(url.getText());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSigningBenchRequests);
}
BENCHMARK(BM_SocialSign10000)->Unit(benchmark::kMillisecond);

void BM_LibcryptoHmac10000(benchmark::State& state) {
    const SigningBenchSetup& setup = signingBenchSetup();
    for (auto _ : state) {
        for (const std::string& base : setup.baseStrings) {
            // EVP_MAX_MD_SIZE holds the digest of any EVP hash; SHA-1 fills only 20 bytes of it.
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            HMAC(EVP_sha1(), setup.key.data(), static_cast<int>(setup.key.size()),
                 reinterpret_cast<const unsigned char*>(base.data()), base.size(), digest, &size);
            benchmark::DoNotOptimize(digest);
        }
    }
    // Counts requests, not passes: 3 iterations report 30,000 items.
    state.SetItemsProcessed(state.iterations() * kSigningBenchRequests);
}
BENCHMARK(BM_LibcryptoHmac10000)->Unit(benchmark::kMillisecond);

BENCH_RATIO("social signing of 10,000 requests", BM_SocialSign10000, BM_LibcryptoHmac10000);

}  // namespace
