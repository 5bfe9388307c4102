// libsndfile decodes MP3 through libmpg123, whose handles print every damaged frame to standard
// error ("[src/libmpg123/layer3.c:...] error: ..."): a broken download, or a fuzzer, floods it
// with hundreds of lines a second. libsndfile gives no way to reach the handle, so this is a
// workaround: the program defines mpg123_new itself, which the dynamic linker then binds
// libsndfile's calls to, and every handle made through it is switched to quiet. The damage is
// still reported, once, by the load that fails (AudioDecoder's "is damaged (...)").
#include <dlfcn.h>
#include <mpg123.h>

extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
    using New = mpg123_handle* (*)(const char*, int*);
    static const New library = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
    if (!library) {
        if (error) {
            *error = MPG123_ERR;
        }
        return nullptr;
    }
    mpg123_handle* handle = library(decoder, error);
    if (handle) {
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    }
    return handle;
}
