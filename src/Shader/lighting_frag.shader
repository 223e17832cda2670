#version 450 core
// Blinn-Phong with a directional light and an attenuated point light, both shadowed.
in VertexOut {
    vec3 worldPos;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
    vec4 lightSpacePos;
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
uniform DirLight dirLight;
uniform PointLight pointLight;
uniform vec3 viewPos;
uniform sampler2D shadowMap;
uniform samplerCube pointShadowMap;
uniform float farPlane;
uniform int pointLightOn;
uniform int normalMappingOn;

out vec4 fragColor;

vec3 surfaceNormal()
{
    vec3 n = normalize(fin.normal);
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
    return normalize(mat3(t, b, n) * tangentNormal);
}

// Fraction of the directional light that reaches the fragment: 3 x 3 PCF with a slope-scaled bias.
float directionalVisibility(vec3 n, vec3 toLight)
{
    vec3 projected = fin.lightSpacePos.xyz / fin.lightSpacePos.w * 0.5 + 0.5;
    if (projected.z > 1.0)
        return 1.0;
    float cosTheta = clamp(dot(n, toLight), 0.0, 1.0);
    float bias = clamp(0.0015 * tan(acos(cosTheta)), 0.0004, 0.004);
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            float stored = texture(shadowMap, projected.xy + vec2(x, y) * texel).r;
            lit += projected.z - bias > stored ? 0.0 : 1.0;
        }
    return lit / 9.0;
}

float pointVisibility(vec3 n)
{
    vec3 fromLight = fin.worldPos - pointLight.position;
    float current = length(fromLight);
    float stored = texture(pointShadowMap, fromLight).r * farPlane;
    float bias = max(0.08 * (1.0 - dot(n, -fromLight / max(current, 1e-4))), 0.02);
    return current - bias > stored ? 0.0 : 1.0;
}

void main()
{
    vec4 albedo = texture(material.diffuseTexture, fin.texCoords);
    if (albedo.a < 0.1)
        discard;
    vec3 baseColor = albedo.rgb;
    vec3 specularColor = texture(material.specularTexture, fin.texCoords).rgb;
    vec3 n = surfaceNormal();
    vec3 toView = normalize(viewPos - fin.worldPos);

    vec3 toSun = normalize(-dirLight.direction);
    float sunDiffuse = max(dot(n, toSun), 0.0);
    float sunSpecular = pow(max(dot(n, normalize(toSun + toView)), 0.0), max(material.shininess, 1.0));
    float sunVisible = directionalVisibility(n, toSun);
    vec3 color = dirLight.color * (dirLight.ambient * baseColor
        + sunVisible * (dirLight.diffuse * sunDiffuse * baseColor + dirLight.specular * sunSpecular * specularColor));

    if (pointLightOn == 1) {
        vec3 toLamp = pointLight.position - fin.worldPos;
        float distance = length(toLamp);
        toLamp /= max(distance, 1e-4);
        float attenuation = 1.0 / (pointLight.attenuation.x + pointLight.attenuation.y * distance
            + pointLight.attenuation.z * distance * distance);
        float lampDiffuse = max(dot(n, toLamp), 0.0);
        float lampSpecular = pow(max(dot(n, normalize(toLamp + toView)), 0.0), max(material.shininess, 1.0));
        float lampVisible = pointVisibility(n);
        color += attenuation * pointLight.color * (pointLight.ambient * baseColor
            + lampVisible * (pointLight.diffuse * lampDiffuse * baseColor + pointLight.specular * lampSpecular * specularColor));
    }

    if (hasEmission == 1)
        color += texture(material.emissionTexture, fin.texCoords).rgb;

    fragColor = vec4(color, 1.0);
}
