# make run: install what is missing, build Release, start Morvik.
# make test: install what is missing, build and run every test (Release and sanitizers).
# make install [PREFIX=/usr/local] [DESTDIR=]: the Release build installed; make uninstall takes
# the last install back (build/release/install_manifest.txt); make deb: build/deb/morvik_*.deb.
JOBS ?= $(shell nproc)
RELEASE := build/release
PREFIX ?= /usr/local

.PHONY: all setup build run test bench install uninstall deb clean

all: build

setup:
	@scripts/setup

build: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/bin/morvik

test: setup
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

clean:
	rm -rf build
