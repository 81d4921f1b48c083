/*
 * Builds the material programs from one vertex and one fragment source, choosing the shading with
 * a preprocessor define per variant. Build calls Link for each variant, Link compiles both stages
 * and looks up the uniforms, and the finished Program is stored at the index of its ShaderKind. A
 * GL context must be current for building and for destruction.
 */
#include "gl/Shaders.h"

#include <vector>

namespace engine::gl {

namespace {

// uMainTexST scales with xy and shifts with zw: uv (0.5, 0.5) with (2, 2, 0.1, 0) becomes (1.1,
// 1.0). Neither source has a #version line, because Link puts it in front.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    gl_Position = uViewProjection * world;
}
)";

// Normals are normalised again because interpolation between vertices shortens them;
// uLightDirection is not, so it must arrive with unit length. In the preview, rim is 0 for a
// surface facing the eye, giving brightness 0.6 and half the alpha, and 1 edge-on, giving the full
// values. abs treats back faces like front ones. The unlit variant takes the last branch.
constexpr const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity; black without a light
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uMainTex, vUv);
#if defined(LIT)
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
#elif defined(PREVIEW)
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float rim = 1.0 - abs(dot(n, toEye));
    fragColor = vec4(base.rgb * (0.6 + 0.4 * rim), base.a * (0.5 + 0.5 * rim));
#else
    fragColor = base;
#endif
}
)";

// On success the caller owns the shader and must delete it; on failure it is already deleted.
Result<GLuint> Compile(GLenum stage, const std::string& source, const char* variant) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is kept, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    std::string line(log.data());
    if (auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
    return Fail(std::string("GL: the ") + variant + " shader does not compile: " + line);
}

Result<Program> Link(const char* define, const char* variant) {
    // #version must come before everything else but comments and blank space, so the define
    // follows it.
    const std::string header = std::string("#version 330 core\n") + define + "\n";
    auto vs = Compile(GL_VERTEX_SHADER, header + kVertex, variant);
    if (!vs) return vs.failure();
    auto fs = Compile(GL_FRAGMENT_SHADER, header + kFragment, variant);
    if (!fs) {
        glDeleteShader(*vs);
        return fs.failure();
    }
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, *vs);
    glAttachShader(p.id, *fs);
    glLinkProgram(p.id);
    // Deleting attached shaders only marks them; GL frees them with the program. Doing it before
    // the status check covers both outcomes.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p.id);
        return Fail(std::string("GL: the ") + variant + " shader does not link");
    }
    // A uniform the variant doesn't use is removed by the linker and its location is -1, which
    // glUniform calls ignore. Callers can therefore set the same uniforms for each variant.
    p.model = glGetUniformLocation(p.id, "uModel");
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.mainTex = glGetUniformLocation(p.id, "uMainTex");
    p.mainTexST = glGetUniformLocation(p.id, "uMainTexST");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    return p;
}

}  // namespace

ShaderSet::~ShaderSet() {
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

Result<void> ShaderSet::Build() {
    struct Variant {
        ShaderKind kind;
        const char* define;
        const char* name;
    };
    const Variant variants[] = {{ShaderKind::Lit, "#define LIT 1", "lit"},
                                {ShaderKind::Unlit, "#define UNLIT 1", "unlit"},
                                {ShaderKind::Preview, "#define PREVIEW 1", "preview"}};
    for (const auto& v : variants) {
        auto p = Link(v.define, v.name);
        // Stops at the first failure; programs already stored are deleted by the destructor.
        if (!p) return p.failure();
        // The enum values serve as array indices, so a new kind needs a larger kShaderKinds as
        // well as an entry in variants.
        programs_[static_cast<size_t>(v.kind)] = *p;
    }
    return Ok();
}

}  // namespace engine::gl
