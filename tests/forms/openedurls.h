// Stands in for the desktop's opener: records every address QDesktopServices is asked to open
// in the given schemes, and opens nothing.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace vemo::testing {

class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  explicit OpenedUrls(const QStringList& schemes) : schemes_(schemes) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~OpenedUrls() override {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }

 private:
  QStringList schemes_;
};

}  // namespace vemo::testing
