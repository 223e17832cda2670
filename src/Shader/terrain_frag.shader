#version 450 core
// Rock, grass and snow blended by height and slope, lit by a fixed light, shadowed by the sun's map.
in vec3 worldPos;
in vec2 heightCoord;

uniform sampler2D heightMap;
uniform sampler2D rockDiffuse;
uniform sampler2D rockNormal;
uniform sampler2D grassDiffuse;
uniform sampler2D grassNormal;
uniform sampler2D snowDiffuse;
uniform sampler2D snowNormal;
uniform sampler2D shadowMap;
uniform mat4 lightSpaceMatrix;
uniform vec3 lightDir;
uniform vec3 viewPos;

out vec4 fragColor;

float heightAt(vec2 uv)
{
    return texture(heightMap, uv).r * 100.0 - 100.0;
}

float sunVisibility(vec3 n)
{
    vec4 lightSpace = lightSpaceMatrix * vec4(worldPos, 1.0);
    vec3 projected = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    if (projected.z > 1.0)
        return 1.0;
    float bias = 0.002;
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += projected.z - bias > texture(shadowMap, projected.xy + vec2(x, y) * texel).r ? 0.0 : 1.0;
    return lit / 9.0;
}

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(heightMap, 0));
    float worldStep = 0.5; // world units per heightmap pixel
    float hl = heightAt(heightCoord - vec2(texel.x, 0.0));
    float hr = heightAt(heightCoord + vec2(texel.x, 0.0));
    float hd = heightAt(heightCoord - vec2(0.0, texel.y));
    float hu = heightAt(heightCoord + vec2(0.0, texel.y));
    vec3 n = normalize(vec3(hl - hr, 2.0 * worldStep, hd - hu));

    vec2 tiling = worldPos.xz / 8.0;
    float slope = 1.0 - n.y;
    float height = worldPos.y;
    float rockWeight = smoothstep(0.15, 0.35, slope);
    float snowWeight = smoothstep(-35.0, -25.0, height) * (1.0 - rockWeight);
    float grassWeight = max(1.0 - rockWeight - snowWeight, 0.0);

    vec3 albedo = texture(rockDiffuse, tiling).rgb * rockWeight
        + texture(grassDiffuse, tiling).rgb * grassWeight
        + texture(snowDiffuse, tiling).rgb * snowWeight;
    vec3 detail = texture(rockNormal, tiling).xyz * rockWeight
        + texture(grassNormal, tiling).xyz * grassWeight
        + texture(snowNormal, tiling).xyz * snowWeight;
    detail = detail * 2.0 - 1.0;
    vec3 t = normalize(vec3(1.0, 0.0, 0.0) - n * n.x);
    vec3 b = cross(t, n);
    vec3 shadingNormal = normalize(mat3(t, b, n) * vec3(detail.x, detail.y, max(detail.z, 0.2)));

    vec3 toLight = normalize(lightDir);
    float diffuse = max(dot(shadingNormal, toLight), 0.0);
    float specular = pow(max(dot(shadingNormal, normalize(toLight + normalize(viewPos))), 0.0), 32.0) * 0.1;
    float visible = sunVisibility(n);
    vec3 color = albedo * (0.3 + 0.7 * diffuse * visible) + specular * visible;
    fragColor = vec4(color, 1.0);
}
