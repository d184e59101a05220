# make run: install what is missing, build Release, start Morvik.
# make test: install what is missing, build and run every test (Release and sanitizers).
# make install [PREFIX=/usr/local] [DESTDIR=]: the Release build installed; make uninstall takes
# the last install back (build/release/install_manifest.txt); make deb: build/deb/morvik_*.deb.
# make web: the game as a browser page in build/web; make serve-web serves it on 127.0.0.1:$(WEB_PORT).
JOBS ?= $(shell nproc)
RELEASE := build/release
PREFIX ?= /usr/local
WEB_PORT ?= 8000

.PHONY: all setup setup-web build run test bench install uninstall deb web serve-web clean

all: build

setup:
	@scripts/setup

# With emscripten and chromium, for the browser page and its test.
setup-web:
	@scripts/setup web

build: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/bin/morvik

test: setup-web
	scripts/test

bench: build
	scripts/bench

install: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE)

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(RELEASE) --target uninstall

deb: setup
	JOBS=$(JOBS) scripts/deb

web: setup-web
	JOBS=$(JOBS) scripts/web

serve-web: web
	python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

clean:
	rm -rf build
