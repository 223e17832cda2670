#pragma once

// A GL texture that deletes itself: moved, never copied.
class OwnedTexture {
public:
    OwnedTexture() = default;
    explicit OwnedTexture(unsigned texture)
        : name(texture)
    {
    }
    ~OwnedTexture();
    OwnedTexture(OwnedTexture&& other) noexcept;
    OwnedTexture& operator=(OwnedTexture&& other) noexcept;
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    unsigned id() const { return name; }

private:
    unsigned name = 0;
};

// The sky as light for surfaces shaded by metallic-roughness: built once from the sky's cube
// map, on the GPU, into the diffuse irradiance (nine spherical-harmonic coefficients in a 9 x 1
// RGBA32F texture), the specular cube prefiltered by GGX roughness into its mips (roughness =
// mip / (mips - 1)) and the split-sum BRDF table (RG16F, F0's scale and bias by NdotV across
// and roughness up). The sky's texels are display colours, decoded from sRGB to linear light.
// src/Shader/sky_light_frag.shader reads the three from their units (bindings::sky*Unit).
class SkyLighting {
public:
    static constexpr int specularSize = 128;
    static constexpr int specularLevels = 6;
    static constexpr int brdfLutSize = 128;
    static constexpr int irradianceCoefficients = 9;
    // GGX samples per texel of a rough specular level and of the table.
    static constexpr unsigned specularSamples = 32;
    static constexpr unsigned brdfLutSamples = 128;

    SkyLighting() = default;
    // Builds the three from the cube map (GL thread), waiting for the GPU to finish so that the
    // time is spent here rather than in the first frame. Leaves the GL's bindings and switches
    // as it found them, apart from the three units, which it leaves holding the results.
    explicit SkyLighting(unsigned skyCubeTexture);

    // Binds the three on their units.
    void bind() const;

    unsigned irradianceTexture() const { return irradiance.id(); }
    unsigned specularTexture() const { return specular.id(); }
    unsigned brdfLutTexture() const { return brdfLut.id(); }

private:
    OwnedTexture irradiance;
    OwnedTexture specular;
    OwnedTexture brdfLut;
};
