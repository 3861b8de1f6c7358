export interface TimeFieldsProps {
  // `time-row` in the new-task and card dialogs, `modal-time-row` in the others.
  rowClass: 'time-row' | 'modal-time-row';
  start: string;
  end: string;
  onStartChange: (value: string) => void;
  onEndChange: (value: string) => void;
  refused?: boolean;
}

export function TimeFields({ rowClass, start, end, onStartChange, onEndChange, refused }: TimeFieldsProps) {
  const field = refused ? 'time-refused' : undefined;
  return (
    <div className={rowClass}>
      <div className={`${rowClass}-item`}>
        <label>开始</label>
        <input
          type="datetime-local"
          className={field}
          aria-label="开始"
          value={start}
          onChange={(event) => onStartChange(event.target.value)}
        />
      </div>
      <div className={`${rowClass}-item`}>
        <label>结束</label>
        <input
          type="datetime-local"
          className={field}
          aria-label="结束"
          value={end}
          onChange={(event) => onEndChange(event.target.value)}
        />
      </div>
    </div>
  );
}
