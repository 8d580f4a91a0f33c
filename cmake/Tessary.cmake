# Qt headers almost every file includes; precompiled once per target.
set(TESSARY_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList>
  <QObject> <QString> <QStringList> <QUuid> <QVariant> <QDir> <QFile> <QFileInfo>
  <expected> <optional> <memory> <functional> <vector>)
set(TESSARY_PCH_WIDGETS ${TESSARY_PCH_CORE} <QWidget> <QLabel> <QPushButton> <QLayout> <QPainter>)

function(tessary_pch target kind)
  if(kind STREQUAL "widgets")
    target_precompile_headers(${target} PRIVATE ${TESSARY_PCH_WIDGETS})
  else()
    target_precompile_headers(${target} PRIVATE ${TESSARY_PCH_CORE})
  endif()
endfunction()
