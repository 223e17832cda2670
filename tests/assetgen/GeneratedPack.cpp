/*
 * Generates the pack on the first instance() call and remembers whether that succeeded.
 */
#include "GeneratedPack.h"

#include "AssetPack.h"

const GeneratedPack& GeneratedPack::instance()
{
    static const GeneratedPack pack;
    return pack;
}

GeneratedPack::GeneratedPack()
{
    generated = assetgen::AssetPack().generate(dir.path().string());
}
