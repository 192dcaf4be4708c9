// The browser half of page_audio.cpp: the AudioContext SDL's Emscripten driver made
// (Module.SDL2.audioContext), a tap on its output node, and window.skyqueueAudio.
mergeInto(LibraryManager.library, {
  $skyqueuePageAudio: {
    device: '',
    paused: [],
    muted: false,
    played: 0,
    sounds: {},
    buffers: 0,
    peak: 0,
    context: function () {
      const SDL2 = Module['SDL2'];
      return SDL2 && SDL2.audioContext ? SDL2.audioContext : null;
    },
  },

  // Measures every buffer SDL's output node hands the browser, after SDL has filled it: what
  // the page really plays, silence included.
  skyqueue_audio_attach__deps: ['$skyqueuePageAudio'],
  skyqueue_audio_attach: function (device) {
    const state = skyqueuePageAudio;
    state.device = UTF8ToString(device);
    const SDL2 = Module['SDL2'];
    const node = SDL2 && SDL2.audio && SDL2.audio.scriptProcessorNode;
    if (node) {
      const fill = node.onaudioprocess;
      node.onaudioprocess = function (event) {
        fill(event);
        const output = event.outputBuffer;
        let peak = state.peak;
        for (let c = 0; c < output.numberOfChannels; ++c) {
          const samples = output.getChannelData(c);
          for (let i = 0; i < samples.length; ++i) {
            const magnitude = Math.abs(samples[i]);
            if (magnitude > peak) peak = magnitude;
          }
        }
        state.peak = peak;
        state.buffers += 1;
      };
    }
    Object.defineProperty(window, 'skyqueueAudio', {
      configurable: true,
      get: function () {
        const context = state.context();
        return Object.freeze({
          context: context ? context.state : 'none',
          device: state.device,
          paused: state.paused.slice(),
          muted: state.muted,
          played: state.played,
          sounds: Object.assign({}, state.sounds),
          buffers: state.buffers,
          peak: state.peak,
        });
      },
    });
  },

  // Resuming needs the page to have had a gesture once; before that the browser refuses, and
  // SDL's own listeners resume the context from the first one.
  skyqueue_audio_run__deps: ['$skyqueuePageAudio'],
  skyqueue_audio_run: function (running) {
    const context = skyqueuePageAudio.context();
    if (!context || context.state === 'closed') return;
    const change = running ? context.resume() : context.suspend();
    change.catch(function (error) {
      console.warn('skyqueue: the audio could not be ' + (running ? 'resumed' : 'suspended') +
                   ': ' + error);
    });
  },

  // `paused`: the reasons, comma-separated; `started`: the sounds started since the last call,
  // one a line.
  skyqueue_audio_publish__deps: ['$skyqueuePageAudio'],
  skyqueue_audio_publish: function (paused, muted, started, played) {
    const state = skyqueuePageAudio;
    const reasons = UTF8ToString(paused);
    state.paused = reasons ? reasons.split(',') : [];
    state.muted = !!muted;
    const names = UTF8ToString(started);
    if (names) {
      for (const name of names.split('\n')) state.sounds[name] = (state.sounds[name] || 0) + 1;
    }
    state.played = played;
  },
});
