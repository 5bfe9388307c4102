/*
 * Turns the GLSL bodies below into two linked programs and looks up their uniform locations. The
 * constructor picks the header for the dialect, Link puts it before both bodies and sends them
 * through Compile, and the destructor deletes the programs. Failure travels as std::runtime_error
 * carrying the driver's log, and each level deletes what it had already made before the exception
 * leaves it. Uniform names in the bodies and in the constructor have to match letter for letter.
 */
#include "platform/gl/GlShaders.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// Both dialects take the same bodies: only the first lines differ.
constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default float precision, so it is stated here; the version
// line has to come first in the source.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The texture transform is scale in xy and offset in zw: with (2, 2, 0.5, 0), a u of 0.25 becomes
// 0.25 * 2 + 0.5 = 1.0. Attribute locations are fixed here, so the vertex arrays must feed the
// same numbers.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uNormalMatrix;
uniform vec4 uTextureTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUV = aUV * uTextureTransform.xy + uTextureTransform.zw;
    vColor = aColor;
}
)";

// Interpolation shortens normals, hence the normalize; uToLight is used as given and must already
// have unit length. Light scales the colour but not alpha.
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUV);
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, uToLight), 0.0);
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
}
)";

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

// uMode: 0 a colour texture, 1 a coverage texture (glyphs: red is alpha), 2 a round dot (particles).
constexpr const char* kQuadFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform float uAlphaCutoff;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uMode == 1) {
        color.a *= texture(uTexture, vUV).r;
    } else if (uMode == 2) {
        float r = length(vUV * 2.0 - vec2(1.0));
        color.a *= clamp((1.0 - r) * 3.0, 0.0, 1.0);
    } else {
        color *= texture(uTexture, vUV);
    }
    if (color.a <= uAlphaCutoff) {
        discard;
    }
    fragColor = color;
}
)";

/// The driver's message for a shader or program that failed (the getters differ only by name).
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminator in the length; at least one character is kept so getLog has room to
    // write when the driver reports 0.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log;
}

GLuint Compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log goes with the shader, so it is read before the delete.
        const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        throw std::runtime_error("a shader does not compile: " + log);
    }
    return shader;
}

GLuint Link(const std::string& header, const char* vertex, const char* fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    } catch (...) {
        // Without this the vertex shader would leak when the fragment shader fails.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are just marked here; GL frees them when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        throw std::runtime_error("the shaders do not link: " + log);
    }
    return program;
}

}  // namespace

GlShaders::GlShaders(bool es) {
    const std::string header = es ? kEsHeader : kDesktopHeader;
    mesh_.id = Link(header, kMeshVertex, kMeshFragment);
    try {
        quad_.id = Link(header, kQuadVertex, kQuadFragment);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the mesh program
        // is deleted by hand.
        glDeleteProgram(mesh_.id);
        throw;
    }
    auto& m = mesh_;
    // A uniform the driver optimised away yields -1, which the glUniform calls ignore.
    m.model = glGetUniformLocation(m.id, "uModel");
    m.viewProjection = glGetUniformLocation(m.id, "uViewProjection");
    m.normalMatrix = glGetUniformLocation(m.id, "uNormalMatrix");
    m.textureTransform = glGetUniformLocation(m.id, "uTextureTransform");
    m.texture = glGetUniformLocation(m.id, "uTexture");
    m.color = glGetUniformLocation(m.id, "uColor");
    m.toLight = glGetUniformLocation(m.id, "uToLight");
    m.lightColor = glGetUniformLocation(m.id, "uLightColor");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    auto& q = quad_;
    q.matrix = glGetUniformLocation(q.id, "uMatrix");
    q.texture = glGetUniformLocation(q.id, "uTexture");
    q.mode = glGetUniformLocation(q.id, "uMode");
    q.alphaCutoff = glGetUniformLocation(q.id, "uAlphaCutoff");
}

GlShaders::~GlShaders() {
    glDeleteProgram(mesh_.id);
    glDeleteProgram(quad_.id);
}

}  // namespace Engine
