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

# Re-runs moc when a target's globbed source list changes. Ninja's automoc step only watches the
# files it already knew, so a newly added Q_OBJECT header went unmocked (undefined vtable at link
# time) until its autogen folder was deleted by hand. A changed list removes the step's stamp.
function(tessary_autogen_tracks_sources target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" content "${ARGN}")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE "${list_file}" "${content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# The start-up tests in tests/app run the built program itself: they get its path, and building them
# builds it. Deferred to the end of the top folder, when both targets exist.
function(tessary_app_tests_know_the_program)
  if(TARGET test_app AND TARGET tessary)
    target_compile_definitions(test_app PRIVATE TESSARY_APP_EXECUTABLE="$<TARGET_FILE:tessary>")
    add_dependencies(test_app tessary)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tessary_app_tests_know_the_program)
