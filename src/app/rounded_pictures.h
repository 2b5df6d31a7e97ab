#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QUrl>
#include <optional>

class QQmlNetworkAccessManagerFactory;

// Pictures with rounded corners (a circle once the radius reaches half the shorter
// side), cut on the CPU as they are decoded, so a list draws each as a plain
// picture. Under software rendering a shader per picture cost the video grid a
// fifth of each frame while scrolling.
//
//   image://rounded/<radius>/<aspect>/<address>
//
// radius: a share of the picture's width (0.5 and more: a circle on a square);
// aspect: the width / height it is first cropped to about its centre, as
//         Image.PreserveAspectCrop would show it; 0 keeps its own shape;
// address: percent-encoded (encodeURIComponent); an http(s) address, fetched through
//         the engine's network access and its disk cache, or one of the app's own
//         qrc pictures. Nothing else is read.
// The picture is scaled down (never up) to cover the requested size (sourceSize).
class RoundedPictureProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *name = "rounded";

    // `network` makes each loading thread's network access; without one, a plain one.
    explicit RoundedPictureProvider(QQmlNetworkAccessManagerFactory *network);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QQmlNetworkAccessManagerFactory *m_network;
};

namespace RoundedPictures {

struct Request
{
    double radius = 0;
    double aspect = 0;
    QUrl address;
};

// The request an id names, or nothing when it is malformed or names an address
// that is neither http(s) nor qrc.
std::optional<Request> parse(const QString &id);

// Decodes `bytes`, crops them to the aspect, scales them down (never up) to cover
// `requested`, and cuts the corners. A null image and `error` set when the bytes
// are no picture.
QImage decode(const QByteArray &bytes, const Request &request, const QSize &requested, QString *error);

} // namespace RoundedPictures
