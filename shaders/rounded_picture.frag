#version 440
// A picture cut to a rounded rectangle (a circle when the radius is half the side),
// cropped to fill the item as Image.PreserveAspectCrop does.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;              // the item's size, in pixels
    vec2 crop;              // the shown part of the picture: the item's size / the scaled picture's
    float radius;           // the corners' radius, in pixels
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 inPicture = 0.5 + (qt_TexCoord0 - 0.5) * crop;
    vec2 corner = abs(qt_TexCoord0 * size - size * 0.5) - (size * 0.5 - vec2(radius));
    float outside = length(max(corner, 0.0)) - radius;
    float coverage = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = texture(source, inPicture) * (coverage * qt_Opacity);
}
