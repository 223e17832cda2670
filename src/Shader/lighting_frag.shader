#version 450 core
// Blinn-Phong with a directional light and an attenuated point light, both shadowed.
in VertexOut {
    vec3 worldPos;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
} fin;

struct Material {
    sampler2D diffuseTexture;
    sampler2D specularTexture;
    sampler2D normalTexture;
    sampler2D emissionTexture;
    float shininess;
};

struct DirLight {
    vec3 direction;
    vec3 color;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

struct PointLight {
    vec3 position;
    vec3 color;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    vec3 attenuation; // constant, linear, quadratic
};

uniform Material material;
uniform int hasNormalMap;
uniform int hasEmission;
uniform int hasSpecularMap;
uniform DirLight dirLight;
uniform PointLight pointLight;
uniform vec3 viewPos;
uniform mat4 lightSpaceMatrix;
uniform sampler2D shadowMap;
uniform samplerCube pointShadowMap;
uniform float farPlane;
uniform int pointLightOn;
uniform int normalMappingOn;
// Material factors; their defaults leave a textured town mesh exactly as its textures say.
uniform vec4 baseColorFactor = vec4(1.0);
uniform float specularStrength = 0.0;
uniform vec3 emissiveFactor = vec3(1.0);
uniform float alphaCutoff = 0.1;
uniform int hasVertexColors = 0;
in vec4 vertexColor;
#if defined(TECHNIQUE_SETTINGS)
// The technique settings a variant takes as uniforms; each default is the constant the default
// program is built with.
uniform float sunShadowBiasScale = 1.0;
uniform float lampShadowBiasScale = 1.0;
uniform float normalStrength = 1.0;
#endif

out vec4 fragColor;

// Thin surfaces are drawn from both sides: shade the side that faces the eye.
vec3 facingNormal()
{
    vec3 n = normalize(fin.normal);
    return gl_FrontFacing ? n : -n;
}

vec3 shadingNormal(vec3 n)
{
    if (hasNormalMap != 1 || normalMappingOn != 1)
        return n;
    vec3 t = fin.tangent - n * dot(n, fin.tangent);
    if (dot(t, t) < 1e-12)
        return n;
    t = normalize(t);
    vec3 b = cross(n, t);
    if (dot(b, fin.bitangent) < 0.0)
        b = -b;
    vec3 tangentNormal = texture(material.normalTexture, fin.texCoords).xyz * 2.0 - 1.0;
#if defined(TECHNIQUE_SETTINGS)
    // 0 leaves the geometry's normal, 1 the map's.
    tangentNormal.xy *= normalStrength;
#endif
    return normalize(mat3(t, b, n) * tangentNormal);
}

// Fraction of the sun that reaches the fragment: 3 x 3 PCF over the nearest texels (1, 2 x 2 or
// 4 x 4 in the SUN_SHADOW_TAPS_ variants). The lookup
// point is pushed one texel out along the surface normal, and the depth bias grows with the slope
// towards the light, both measured in shadow texels, so flat ground keeps a tight contact shadow
// and steep faces stay free of acne.
float directionalVisibility(vec3 n, vec3 toSun)
{
    vec2 texelsAcross = vec2(textureSize(shadowMap, 0));
    // The light's projection tells how wide a texel is in world units and how deep one unit is.
    float worldPerTexel = 2.0 / (length(vec3(lightSpaceMatrix[0][0], lightSpaceMatrix[1][0], lightSpaceMatrix[2][0]))
        * texelsAcross.x);
    float depthPerUnit = 0.5 * length(vec3(lightSpaceMatrix[0][2], lightSpaceMatrix[1][2], lightSpaceMatrix[2][2]));

    float cosTheta = clamp(dot(n, toSun), 0.05, 1.0);
    float slope = min(sqrt(1.0 - cosTheta * cosTheta) / cosTheta, 8.0);
    vec3 lookup = fin.worldPos + n * worldPerTexel * (1.0 - cosTheta + 0.5);
    vec4 lightSpace = lightSpaceMatrix * vec4(lookup, 1.0);
    vec3 projected = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    if (projected.z > 1.0)
        return 1.0;
    float bias = depthPerUnit * worldPerTexel * (0.5 + 1.5 * slope);
#if defined(TECHNIQUE_SETTINGS)
    bias *= sunShadowBiasScale;
#endif

#if defined(SUN_SHADOW_TAPS_1)
    // The one texel under the lookup point (the map is read nearest).
    vec2 under = (floor(projected.xy * texelsAcross) + 0.5) / texelsAcross;
    return step(projected.z - bias, texture(shadowMap, under).r);
#elif defined(SUN_SHADOW_TAPS_4)
    // One gather: the 2 x 2 texels around the lookup point.
    return dot(step(vec4(projected.z - bias), textureGather(shadowMap, projected.xy)), vec4(0.25));
#elif defined(SUN_SHADOW_TAPS_16)
    // Four gathers a texel to each side of the lookup point: the 4 x 4 texels around it.
    vec2 texel = 1.0 / texelsAcross;
    vec4 reference = vec4(projected.z - bias);
    float lit = dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, -1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, -1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(-1.0, 1.0) * texel)), vec4(1.0))
        + dot(step(reference, textureGather(shadowMap, projected.xy + vec2(1.0, 1.0) * texel)), vec4(1.0));
    return lit / 16.0;
#else
    // The nine texels around the one under the lookup point (c) come from four gathers instead
    // of nine fetches, each gather taken on a texel corner so that it returns one 2 x 2 block:
    // texels c-1..c, then c+1..c+2 on each axis, the c+2 row and column left out. A gather
    // returns texels (i0, j1), (i1, j1), (i1, j0), (i0, j0), i0 and j0 the lower column and row.
    vec2 centre = floor(projected.xy * texelsAcross);
    vec2 lowCorner = centre / texelsAcross;
    vec2 highCorner = (centre + 2.0) / texelsAcross;
    vec4 reference = vec4(projected.z - bias);
    vec4 lowLow = step(reference, textureGather(shadowMap, lowCorner));
    vec4 highLow = step(reference, textureGather(shadowMap, vec2(highCorner.x, lowCorner.y)));
    vec4 lowHigh = step(reference, textureGather(shadowMap, vec2(lowCorner.x, highCorner.y)));
    vec4 highHigh = step(reference, textureGather(shadowMap, highCorner));
    float lit = dot(lowLow, vec4(1.0)) + dot(highLow, vec4(1.0, 0.0, 0.0, 1.0))
        + dot(lowHigh, vec4(0.0, 0.0, 1.0, 1.0)) + highHigh.w;
    return lit / 9.0;
#endif
}

// Fraction of the lamp that reaches the fragment. The cube stores distance / farPlane; one
// gather compares the four texels around the direction, which softens the edge for the price
// of a single cube lookup (LAMP_SHADOW_TAPS_1: one texel; _16: the 4 x 4 around it). The bias
// is a few cube texels at this distance.
float pointVisibility(vec3 n)
{
    vec3 fromLamp = fin.worldPos - pointLight.position;
    float distance = length(fromLamp);
    if (distance <= 0.0)
        return 1.0;
    vec3 direction = fromLamp / distance;
    float cosTheta = clamp(dot(n, -direction), 0.05, 1.0);
    float slope = min(sqrt(1.0 - cosTheta * cosTheta) / cosTheta, 8.0);
    float texelSize = 2.0 * distance / float(textureSize(pointShadowMap, 0).x);
    float bias = texelSize * (1.5 + 2.0 * slope) + 0.01;
#if defined(TECHNIQUE_SETTINGS)
    bias *= lampShadowBiasScale;
#endif

#if defined(LAMP_SHADOW_TAPS_1)
    return step(distance - bias, texture(pointShadowMap, direction).r * farPlane);
#elif defined(LAMP_SHADOW_TAPS_16)
    // Four gathers a cube texel to each side of the direction, across the face it points into.
    vec3 magnitude = abs(direction);
    float major = max(magnitude.x, max(magnitude.y, magnitude.z));
    vec3 onFace = direction / major;
    float across = 2.0 / float(textureSize(pointShadowMap, 0).x);
    vec3 u = (magnitude.x == major ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)) * across;
    vec3 v = (magnitude.z == major ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0)) * across;
    vec4 reference = vec4(distance - bias);
    float lit = dot(step(reference, textureGather(pointShadowMap, onFace - u - v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace + u - v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace - u + v) * farPlane), vec4(1.0))
        + dot(step(reference, textureGather(pointShadowMap, onFace + u + v) * farPlane), vec4(1.0));
    return lit / 16.0;
#else
    vec4 stored = textureGather(pointShadowMap, direction) * farPlane;
    return dot(step(vec4(distance - bias), stored), vec4(0.25));
#endif
}

#if defined(DEBUG_VIEW)
// The debug views' colour ramp: 0 dark blue, through cyan, green and yellow, to 1 dark red.
vec3 debugRamp(float t)
{
    float x = clamp(t, 0.0, 1.0) * 4.0;
    return clamp(vec3(1.5 - abs(x - 3.0), 1.5 - abs(x - 2.0), 1.5 - abs(x - 1.0)), 0.0, 1.0);
}

// What a debug view shows of this fragment instead of its lit colour.
vec4 debugViewColour(vec4 albedo, vec3 geometryNormal, vec3 n, vec3 toSun)
{
#if defined(DEBUG_VIEW_ALBEDO)
    return vec4(albedo.rgb, 1.0);
#elif defined(DEBUG_VIEW_NORMALS)
    return vec4(geometryNormal * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SHADING_NORMALS)
    return vec4(n * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_VIEW_SUN)
    float sun = dot(geometryNormal, toSun) > 0.0 ? directionalVisibility(geometryNormal, toSun) : 0.0;
    return vec4(vec3(sun), 1.0);
#elif defined(DEBUG_VIEW_LAMP)
    if (pointLightOn != 1)
        return vec4(0.0, 0.0, 0.0, 1.0);
    vec3 toLamp = pointLight.position - fin.worldPos;
    float distance = length(toLamp);
    float attenuation = 1.0 / (pointLight.attenuation.x + pointLight.attenuation.y * distance
        + pointLight.attenuation.z * distance * distance);
    float lamp = dot(geometryNormal, toLamp) > 0.0 ? pointVisibility(geometryNormal) : 0.0;
    return vec4(vec3(lamp * attenuation), 1.0);
#elif defined(DEBUG_VIEW_MIP)
    return vec4(debugRamp(textureQueryLod(material.diffuseTexture, fin.texCoords).x / 8.0), 1.0);
#elif defined(DEBUG_VIEW_OVERDRAW)
    // Blended additively into the window: one step of an 8-bit channel per fragment.
    return vec4(1.0 / 255.0);
#elif defined(DEBUG_VIEW_UV)
    return vec4(fract(fin.texCoords), 0.0, 1.0);
#elif defined(DEBUG_VIEW_EMISSION)
    return vec4(hasEmission == 1 ? texture(material.emissionTexture, fin.texCoords).rgb * emissiveFactor : vec3(0.0), 1.0);
#elif defined(DEBUG_VIEW_METALLIC) || defined(DEBUG_VIEW_ROUGHNESS) || defined(DEBUG_VIEW_OCCLUSION)
    // The town's lighting has no such channel.
    return vec4(0.0, 0.0, 0.0, 1.0);
#else
    // The terrain's views (layers, tessellation): objects have nothing to show.
    return vec4(vec3(0.5), 1.0);
#endif
}
#endif

void main()
{
    vec4 albedo = texture(material.diffuseTexture, fin.texCoords) * baseColorFactor;
    if (hasVertexColors == 1)
        albedo *= vertexColor;
#ifndef NO_ALPHA_CUT
    if (albedo.a < alphaCutoff)
        discard;
#endif
    vec3 baseColor = albedo.rgb;
    // Without a map of its own the specular sampler would read whatever an earlier mesh left
    // on its unit: such a material has no highlights.
    vec3 specularColor = hasSpecularMap == 1 ? texture(material.specularTexture, fin.texCoords).rgb : vec3(specularStrength);
    vec3 geometryNormal = facingNormal();
    vec3 n = shadingNormal(geometryNormal);
    vec3 toView = normalize(viewPos - fin.worldPos);
    float shininess = max(material.shininess, 1.0);

    vec3 toSun = normalize(-dirLight.direction);
    vec3 color = dirLight.color * dirLight.ambient * baseColor;
    float sunDiffuse = max(dot(n, toSun), 0.0);
    if (sunDiffuse > 0.0 && dot(geometryNormal, toSun) > 0.0) {
        float sunSpecular = pow(max(dot(n, normalize(toSun + toView)), 0.0), shininess);
        float sunVisible = directionalVisibility(geometryNormal, toSun);
        color += sunVisible * dirLight.color
            * (dirLight.diffuse * sunDiffuse * baseColor + dirLight.specular * sunSpecular * specularColor);
    }

    if (pointLightOn == 1) {
        vec3 toLamp = pointLight.position - fin.worldPos;
        float distance = length(toLamp);
        toLamp /= max(distance, 1e-4);
        float attenuation = 1.0 / (pointLight.attenuation.x + pointLight.attenuation.y * distance
            + pointLight.attenuation.z * distance * distance);
        color += attenuation * pointLight.color * pointLight.ambient * baseColor;
        float lampDiffuse = max(dot(n, toLamp), 0.0);
        if (lampDiffuse > 0.0 && dot(geometryNormal, toLamp) > 0.0) {
            float lampSpecular = pow(max(dot(n, normalize(toLamp + toView)), 0.0), shininess);
            float lampVisible = pointVisibility(geometryNormal);
            color += lampVisible * attenuation * pointLight.color
                * (pointLight.diffuse * lampDiffuse * baseColor + pointLight.specular * lampSpecular * specularColor);
        }
    }

    if (hasEmission == 1)
        color += texture(material.emissionTexture, fin.texCoords).rgb * emissiveFactor;

    fragColor = vec4(color, 1.0);
#if defined(DEBUG_VIEW)
    fragColor = debugViewColour(albedo, geometryNormal, n, toSun);
#endif
}
