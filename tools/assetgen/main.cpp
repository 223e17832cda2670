/*
 * Runs the asset generator from the command line and returns 2 for wrong usage, 1 for failure, 0
 * otherwise.
 */
#include "AssetPack.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: assetgen <output directory>" << std::endl;
        return 2;
    }
    assetgen::AssetPack pack;
    if (!pack.generate(argv[1])) return 1;
    std::cout << "assetgen: wrote " << pack.files().size() << " files into " << argv[1] << std::endl;
    return 0;
}
