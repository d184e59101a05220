# make run: install what is missing, build Release, start Morvik.
# make test: install what is missing, build and run every test (Release and sanitizers).
JOBS ?= $(shell nproc)
RELEASE := build/release

.PHONY: all setup build run test bench clean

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

clean:
	rm -rf build
