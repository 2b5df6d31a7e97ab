#version 440
// A Gaussian blur in one pass: the 11 x 11 source pixels around each pixel,
// weighted and normalised. Meant for a source drawn at a fraction of the item's
// size, so the taps stay few.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;             // one source pixel, in texture coordinates
    float deviation;        // in source pixels; the taps reach 5, which covers up to 2
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float spread = 2.0 * deviation * deviation;
    for (int y = -5; y <= 5; ++y) {
        for (int x = -5; x <= 5; ++x) {
            vec2 offset = vec2(float(x), float(y));
            float weight = exp(-dot(offset, offset) / spread);
            sum += texture(source, qt_TexCoord0 + offset * texel) * weight;
            total += weight;
        }
    }
    fragColor = sum / total * qt_Opacity;
}
