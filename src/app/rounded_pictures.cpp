#include "app/rounded_pictures.h"
#include "common/address_rule.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QQmlNetworkAccessManagerFactory>
#include <QThreadStorage>
#include <QTimer>
#include <cmath>

namespace RoundedPictures {

std::optional<Request> parse(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return std::nullopt;
    bool radiusOk = false, aspectOk = false;
    Request request;
    request.radius = parts.at(0).toDouble(&radiusOk);
    request.aspect = parts.at(1).toDouble(&aspectOk);
    // The address was percent-encoded whole; Qt hands the id over partly decoded
    // (never "%25"), so decoding it once more gives it back exactly.
    const QString address = QUrl::fromPercentEncoding(id.section(QLatin1Char('/'), 2).toUtf8());
    request.address = QUrl(address);
    const bool readable = AddressRule::allows(request.address, AddressRule::Use::Picture);
    if (!radiusOk || !aspectOk || !std::isfinite(request.radius) || !std::isfinite(request.aspect) || request.radius < 0
        || request.aspect < 0 || !readable)
        return std::nullopt;
    return request;
}

namespace {

// The centred part of `size` with the given width / height (all of it for 0).
QRect croppedTo(const QSize &size, double aspect)
{
    if (aspect <= 0 || size.isEmpty())
        return QRect(QPoint(), size);
    if (size.width() > size.height() * aspect) {
        const int width = std::max(1, int(std::lround(size.height() * aspect)));
        return QRect((size.width() - width) / 2, 0, width, size.height());
    }
    const int height = std::max(1, int(std::lround(size.width() / aspect)));
    return QRect(0, (size.height() - height) / 2, size.width(), height);
}

// The scale that makes `size` cover `requested` (a side of 0 or less asks nothing).
double scaleToCover(const QSize &size, const QSize &requested)
{
    double scale = 0;
    if (requested.width() > 0)
        scale = double(requested.width()) / size.width();
    if (requested.height() > 0)
        scale = std::max(scale, double(requested.height()) / size.height());
    return scale > 0 ? scale : 1;
}

} // namespace

QImage decode(const QByteArray &bytes, const Request &request, const QSize &requested, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) {
        *error = QStringLiteral("not a picture: %1").arg(reader.errorString());
        return {};
    }
    const QRect crop = croppedTo(natural, request.aspect);
    const double scale = std::min(1.0, scaleToCover(crop.size(), requested)); // a small picture is not blown up
    reader.setClipRect(crop);
    reader.setScaledSize(QSize(std::max(1, int(std::lround(crop.width() * scale))), std::max(1, int(std::lround(crop.height() * scale)))));
    QImage picture = reader.read();
    if (picture.isNull()) {
        *error = QStringLiteral("not a picture: %1").arg(reader.errorString());
        return {};
    }
    const double radius = std::min(request.radius * picture.width(), std::min(picture.width(), picture.height()) / 2.0);
    if (radius <= 0)
        return picture;

    QImage rounded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(picture));
    painter.drawRoundedRect(QRectF(rounded.rect()), radius, radius);
    return rounded;
}

} // namespace RoundedPictures

namespace {

class RoundedPictureResponse;

// The downloads of one picture loading thread, a few at a time (as many as the
// network access opens connections to one server): a fast scroll asks for every
// row it passes, and most are let go of before their turn comes, at no cost.
// Owns the thread's network access (its connections and disk cache shared by all
// its pictures); goes with the thread.
class PictureDownloads : public QObject
{
public:
    static constexpr int maxRunning = 6;

    explicit PictureDownloads(QNetworkAccessManager *network)
        : m_network(network)
    {
        m_network->setParent(this);
    }
    void enqueue(RoundedPictureResponse *response);
    void drop(RoundedPictureResponse *response) { m_waiting.removeAll(response); }
    void finishedOne()
    {
        --m_running;
        startWaiting();
    }

private:
    void startWaiting();

    QNetworkAccessManager *m_network;
    QList<RoundedPictureResponse *> m_waiting;
    int m_running = 0;
};

class RoundedPictureResponse : public QQuickImageResponse
{
public:
    RoundedPictureResponse(std::optional<RoundedPictures::Request> request, const QSize &requested, PictureDownloads *downloads)
        : m_requested(requested)
        , m_downloads(downloads)
    {
        if (!request) {
            finishLater(QStringLiteral("not a picture address this app reads"));
            return;
        }
        m_request = *request;
        if (m_request.address.scheme() == QLatin1String("qrc")) {
            QFile file(QLatin1Char(':') + m_request.address.path());
            if (!file.open(QIODevice::ReadOnly)) {
                finishLater(QStringLiteral("no such picture: %1").arg(m_request.address.toString()));
                return;
            }
            const QByteArray bytes = file.readAll();
            QTimer::singleShot(0, this, [this, bytes] { finishWith(bytes); });
            return;
        }
        m_waiting = true;
        m_downloads->enqueue(this);
    }
    ~RoundedPictureResponse() override
    {
        if (m_waiting)
            m_downloads->drop(this);
        if (m_reply && m_reply->isRunning()) { // the thread is ending
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            m_downloads->finishedOne();
        }
    }

    // Its turn has come.
    void download(QNetworkAccessManager *network)
    {
        m_waiting = false;
        QNetworkRequest get(m_request.address);
        get.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
        m_reply = network->get(get);
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            m_reply->deleteLater();
            m_downloads->finishedOne();
            if (m_reply->error() != QNetworkReply::NoError)
                finish(m_reply->errorString());
            else
                finishWith(m_reply->readAll());
        });
    }

    QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    QString errorString() const override { return m_error; }
    // The engine no longer wants it: its download stops or never starts, and the
    // answer still ends with finished(), which the engine waits for to let it go.
    void cancel() override
    {
        if (m_reply) {
            m_reply->abort();
        } else if (m_waiting) {
            m_waiting = false;
            m_downloads->drop(this);
            finishLater(QStringLiteral("no longer wanted"));
        }
    }

private:
    void finishWith(const QByteArray &bytes)
    {
        QString error;
        m_image = RoundedPictures::decode(bytes, m_request, m_requested, &error);
        finish(error);
    }
    void finishLater(const QString &error)
    {
        QTimer::singleShot(0, this, [this, error] { finish(error); });
    }
    void finish(const QString &error)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_error = error;
        emit finished();
    }

    RoundedPictures::Request m_request;
    QSize m_requested;
    PictureDownloads *m_downloads;
    bool m_waiting = false;
    QPointer<QNetworkReply> m_reply;
    QImage m_image;
    QString m_error;
    bool m_finished = false;
};

void PictureDownloads::enqueue(RoundedPictureResponse *response)
{
    m_waiting.append(response);
    startWaiting();
}

void PictureDownloads::startWaiting()
{
    while (m_running < maxRunning && !m_waiting.isEmpty()) {
        ++m_running;
        m_waiting.takeFirst()->download(m_network);
    }
}

} // namespace

RoundedPictureProvider::RoundedPictureProvider(QQmlNetworkAccessManagerFactory *network)
    : m_network(network)
{
}

QQuickImageResponse *RoundedPictureProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // Called on the engine's picture loading thread, which keeps its downloads.
    static QThreadStorage<PictureDownloads *> downloadsOfThread;
    if (!downloadsOfThread.hasLocalData())
        downloadsOfThread.setLocalData(new PictureDownloads(m_network ? m_network->create(nullptr) : new QNetworkAccessManager));
    return new RoundedPictureResponse(RoundedPictures::parse(id), requestedSize, downloadsOfThread.localData());
}
