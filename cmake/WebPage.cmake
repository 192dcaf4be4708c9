# The game's page (the web build): build/web/index.html with index.js, index.wasm and
# index.data (the content folder and the label font), from app/skyqueue-web.
file(GLOB page_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/skyqueue-web/*.cpp")
add_executable(skyqueue_page ${page_sources})
target_link_libraries(skyqueue_page PRIVATE skyqueue_app pulley_web)
set(page_dir "${PROJECT_SOURCE_DIR}/app/skyqueue-web")
set(page_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS "${page_font}")
    message(FATAL_ERROR "${page_font} missing: install fonts-dejavu-core (tools/setup-deps)")
endif()
target_link_options(skyqueue_page PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    # Emscripten 3.1.6's HTML minifier crashes on the shell.
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${page_dir}/shell.html"
    "SHELL:--pre-js ${page_dir}/page.pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${page_font}@/fonts/DejaVuSans-Bold.ttf")
file(GLOB_RECURSE page_content CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
set_target_properties(skyqueue_page PROPERTIES
    OUTPUT_NAME index
    SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_SOURCE_DIR}/build/web"
    LINK_DEPENDS "${page_dir}/shell.html;${page_dir}/page.pre.js;${page_content}")
skyqueue_web_javascript(skyqueue_page app/skyqueue-web/page.js)
