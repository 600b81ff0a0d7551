// wav_load against any file: a status of its own, a sample whose block
// holds its length, every sample played through the mixer's fill.
#include "sound/mixer.h"
#include "storage/wav.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int pass = 0; pass < 2; ++pass) {
        fuzz_begin(pass, size);
        FileName name = fuzz_file(data, size, ".wav");
        SoundSample s{};
        const uint8_t status = wav_load(&name, &s);
        const bool kept = status == LOAD_OK || status == WAV_CUT;
        fuzz_require(kept || status == WAV_NOT_WAV || status == WAV_UNSUPPORTED || status == WAV_NO_DATA ||
                     status == WAV_NO_MEMORY);
        fuzz_require(kept != pc_far_is_null(s.data));
        if (kept) {
            fuzz_require(s.length > 0 && s.length <= WAV_MAX_LENGTH && s.rate >= 1000);
            fuzz_require(pc_far_block_size(s.data) >= s.length);
            fuzz_require(mix_play(&s, MIX_VOLUME_FULL, 0, 0) == MIX_NO_VOICE);  // nothing installed
            uint8_t out[MIX_HALF_SAMPLES];
            mix_fill(out, MIX_HALF_SAMPLES);
        }
        wav_free(&s);
        fuzz_end();
    }
    return 0;
}
